/*
 * Lists the account's inboxes and opens a checklist of agents for the one tapped. Its fetch method
 * brings the inboxes together with the account's agents in one listing. Tapping a row runs
 * _manage, which describes to editMembers how to read and how to save the members of that inbox
 * and leaves the editing to it.
 */
#include "inboxes_screen.h"

#include "admin_json.h"
#include "admin_row.h"
#include "screens/common/chat_choice_row.h"
#include "services/chatwoot_api.h"
#include "ui/icons.h"

InboxesScreen::InboxesScreen(ChatwootApi *api, QWidget *parent)
    // Only the first load shows the spinner; an empty list is an empty body.
    : AdminListScreen(tr("Inboxes / Canais"), QString(), api, Reloads::InPlace, parent) {
    _load();
}

// Unknown types, and a known name in other casing, fall through to the general inbox icon.
QString InboxesScreen::_icon(const QString &channelType) {
    if (channelType == QLatin1String("Channel::Whatsapp") ||
        channelType == QLatin1String("Channel::Api"))
        return QStringLiteral("chat_bubble");
    if (channelType == QLatin1String("Channel::Telegram"))
        return QStringLiteral("send");
    if (channelType == QLatin1String("Channel::Email"))
        return QStringLiteral("email");
    if (channelType == QLatin1String("Channel::WebWidget"))
        return QStringLiteral("language");
    return QStringLiteral("inbox");
}

QCoro::Task<AdminListing> InboxesScreen::fetch(ChatwootApi *api) {
    // Both at once.
    auto inboxes = api->inboxes();
    auto agents = api->agents();
    AdminListing listing;
    // Both requests are already under way, so the order of waiting costs no time; the listing is
    // answered only when both have arrived.
    listing.items = co_await inboxes;
    listing.agents = co_await agents;
    co_return listing;
}

QWidget *InboxesScreen::rowFor(const QJsonObject &inbox) {
    const QString channelType = AdminJson::text(inbox, "channel_type");
    auto *row = new AdminRow(
        ChatChoiceRow::iconOnDisc(_icon(channelType), Theme::primary, Theme::softLavender),
        AdminJson::text(inbox, "name"));
    row->setSubtitle(tr("Gerenciar agentes do canal"));
    row->setTrailing(new IconLabel(QStringLiteral("group_add"), Theme::primary, 24));
    connect(row, &AdminRow::clicked, this, [this, inbox] { _manage(inbox); });
    return row;
}

// Taken by value, since the coroutine still needs the inbox's data independently of the row that
// started it.
QCoro::Task<> InboxesScreen::_manage(QJsonObject inbox) {
    const qint64 id = AdminJson::id(inbox);
    // Both lambdas capture only the id and are given the API when called, so neither keeps a
    // pointer to it or to this screen.
    const MemberFetcher fetch = [id](ChatwootApi *api) { return api->inboxMembers(id); };
    const MemberSaver save = [id](ChatwootApi *api, QList<qint64> agentIds) {
        return api->setInboxMembers(id, std::move(agentIds));
    };
    auto editing = editMembers(fetch, tr("Agentes em \"%1\"").arg(AdminJson::text(inbox, "name")),
                               save, tr("Agentes do canal atualizados"), tr("Falha ao salvar"));
    co_await editing;
}
