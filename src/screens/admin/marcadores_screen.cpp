/*
 * Lists the account's labels, fills in how many conversations and contacts carry each, and
 * creates, deletes or opens them. After a load, the loaded hook starts one countLabel per titled
 * label; these run independently and finish in any order. Results meet the rows through _counts,
 * keyed by title: countLabel stores a pair there and updates the matching rows, and rowFor reads
 * it, so a rebuilt row shows the last known numbers until new ones arrive. Creating and deleting
 * wait for a dialog and then check that the screen and the API are still there.
 */
#include "marcadores_screen.h"

#include "admin_json.h"
#include "admin_row.h"
#include "creation_dialog.h"
#include "label_conversations_screen.h"
#include "models/server_rules.h"
#include "screens/common/chat_choice_row.h"
#include "services/chatwoot_api.h"
#include "services/chatwoot_cable.h"
#include "session/account_session.h"
#include "session/label_palette.h"
#include "theme.h"
#include "ui/floating_button.h"
#include "ui/icons.h"
#include "ui/label_colour.h"
#include "ui/navigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {

// Used for a label whose colour is missing or null.
const QString defaultColour = QStringLiteral("#6C5CE7");

QLabel *smallText(const QString &text, const QString &objectName) {
    auto *label = new QLabel(text);
    label->setObjectName(objectName);
    // Left to itself, QLabel guesses the format and would render text that looks like HTML.
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::mutedGrey.name()));
    Theme::setFontRole(label, FontRole::Caption);
    return label;
}

// A count, or a dash where the server would not say.
QString countText(std::optional<qint64> count) {
    // Tests whether there is a count, not its value: a count of 0 shows "0", and only an empty
    // optional shows the dash.
    return count ? QString::number(*count) : QStringLiteral("—");
}

// "💬 3 conversas  👤 2 contatos", drawn with the icon font.
QWidget *countsLine(std::optional<qint64> conversations, std::optional<qint64> contacts) {
    auto *line = new QWidget;
    line->setObjectName(QStringLiteral("labelCounts"));
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(new IconLabel(QStringLiteral("chat_bubble_outline"), Theme::mutedGrey, 14));
    // A free function has no tr() of its own, so the class lends its translation context. The
    // translated text starts with the blank that parts it from the number: "3" + " conversas".
    layout->addWidget(smallText(countText(conversations) + MarcadoresScreen::tr(" conversas"),
                                QStringLiteral("conversationCount")));
    layout->addSpacing(12);
    layout->addWidget(new IconLabel(QStringLiteral("person_outline"), Theme::mutedGrey, 14));
    layout->addWidget(smallText(countText(contacts) + MarcadoresScreen::tr(" contatos"),
                                QStringLiteral("contactCount")));
    // Takes up the spare width, so both pairs stay together at the leading edge.
    layout->addStretch();
    return line;
}

// The counts under the title, and the same words for screen readers.
void showCounts(AdminRow *row, const MarcadoresScreen::Counts &counts) {
    row->setSubtitleWidget(countsLine(counts.first, counts.second));
    // With 3 conversations and a refused contact count this reads "3 conversas, — contatos".
    row->setAccessibleDescription(countText(counts.first) + MarcadoresScreen::tr(" conversas") +
                                  QStringLiteral(", ") + countText(counts.second) +
                                  MarcadoresScreen::tr(" contatos"));
}

} // namespace

MarcadoresScreen::MarcadoresScreen(ChatwootApi *api, const ServerConfig &server, qint64 accountId,
                                   ChatwootCable *cable, QWidget *parent)
    : AdminListScreen(tr("Marcadores"), tr("Nenhum marcador criado"), api, Reloads::WithSpinner,
                      parent)
    , m_server(server)
    , m_accountId(accountId)
    , m_cable(cable) {
    FloatingButton *create = addFloatingButton(QStringLiteral("add"), tr("Novo marcador"));
    connect(create, &FloatingButton::clicked, this, [this] { _createDialog(); });
    _load();
}

QColor MarcadoresScreen::_color(const QString &text) {
    return LabelColour::parse(text);
}

// Trimming comes first, or outer blanks would turn into underscores: " Cliente VIP " becomes
// "cliente_vip". Inner blanks are replaced one for one, so two in a row give two underscores; a
// tab inside the name stays as it is.
QString MarcadoresScreen::_titleFrom(const QString &typed) {
    return typed.trimmed().toLower().replace(u' ', u'_');
}

QCoro::Task<AdminListing> MarcadoresScreen::fetch(ChatwootApi *api) {
    // The screen can be destroyed while the labels are on their way; the listing is still returned
    // then, and only the palette update is skipped.
    QPointer<MarcadoresScreen> self(this);
    auto pending = api->labelsFull();
    AdminListing listing;
    listing.items = co_await pending;
    // Every list, chat and panel of the account shows a label created or deleted here in its
    // colour at once. `api` reads for this screen only: the session owns the screen's own.
    if (AccountSession *session = self ? AccountSession::owning(self->api()) : nullptr)
        session->labelPalette()->take(listing.items);
    co_return listing;
}

void MarcadoresScreen::_loadCounts() {
    // Every label at once, each row filled in as its own pair of answers arrives.
    for (const QJsonObject &label : items()) {
        // The title is the key for both count requests and for _counts, so a label without one is
        // not counted.
        const QString title = AdminJson::text(label, "title");
        if (!title.isEmpty())
            countLabel(title);
    }
}

// Takes the title by value because the coroutine outlives the loop variable it was called with.
QCoro::Task<> MarcadoresScreen::countLabel(QString title) {
    QPointer self(this);
    if (!api())
        co_return;
    Counts counted;
    // Both requests start here, before the first wait, so they run side by side and the pair takes
    // about as long as the slower one.
    auto conversations = api()->countConversationsByLabel(title);
    auto contacts = api()->countContactsByLabel(title);
    // Each count on its own: one the server refuses shows a dash, the other its number.
    try {
        // A failure leaves this optional empty and lets the second wait go on; one try around both
        // would lose the contacts whenever the conversations fail.
        counted.first = co_await conversations;
    } catch (const std::exception &) {
    }
    try {
        counted.second = co_await contacts;
    } catch (const std::exception &) {
    }
    // Up to here only locals in the coroutine's frame were touched; from here on members are used,
    // so the screen must still exist.
    if (!self)
        co_return;
    // Stored before the rows are updated, and whether or not one matches: a row built later picks
    // the pair up in rowFor. A newer answer replaces the older one.
    _counts.insert(title, counted);
    for (QWidget *widget : rows()) {
        // The cast is unchecked and relies on rowFor returning an AdminRow; a different row type
        // there would break it.
        auto *row = static_cast<AdminRow *>(widget);
        if (row->title() == title)
            showCounts(row, counted);
    }
    emit countsArrived(title);
}

QWidget *MarcadoresScreen::rowFor(const QJsonObject &label) {
    const QJsonValue colourValue = label.value(QLatin1String("color"));
    // The default stands in only for a missing or null colour; other values go to _color as text.
    const QColor colour =
        _color(colourValue.isUndefined() || colourValue.isNull() ? defaultColour
                                                                 : JsonValues::text(colourValue));
    QColor tint = colour;
    // Scales the colour's own alpha instead of setting a fixed one: an opaque colour gets 0.18, a
    // half transparent one 0.09.
    tint.setAlphaF(colour.alphaF() * 0.18);
    const QString title = AdminJson::text(label, "title");
    auto *row =
        new AdminRow(ChatChoiceRow::iconOnDisc(QStringLiteral("label"), colour, tint), title);
    row->setTitleWeight(QFont::DemiBold);
    if (const auto counted = _counts.constFind(title); counted != _counts.cend()) {
        showCounts(row, *counted);
    } else {
        // A placeholder until countLabel finds this row by its title and replaces both the line
        // and the description.
        row->setSubtitleWidget(smallText(tr("contando…"), QStringLiteral("countingText")));
        row->setAccessibleDescription(tr("contando…"));
    }
    QToolButton *remove = AdminRow::iconButton(QStringLiteral("delete_outline"), Theme::mutedGrey,
                                               tr("Excluir marcador"));
    row->setTrailing(remove);
    // Deleting needs the id as well as the title, so the handler copies the whole label; opening
    // needs the title alone.
    connect(remove, &QToolButton::clicked, this, [this, label] { _delete(label); });
    connect(row, &AdminRow::clicked, this, [this, title] { _openLabel(title); });
    return row;
}

void MarcadoresScreen::_openLabel(const QString &title) {
    Navigator *stack = navigator();
    if (!stack || !api())
        return;
    // Nothing here changes while the label's conversations are shown: no reload on return.
    stack->push(new LabelConversationsScreen(api(), m_server, m_accountId, m_cable, title));
}

QCoro::Task<> MarcadoresScreen::_createDialog() {
    QPointer self(this);
    Navigator *stack = navigator();
    if (!stack)
        co_return;
    auto *dialog = new CreationDialog(tr("Novo marcador"), tr("Criar"));
    dialog->addLine(QStringLiteral("title"), tr("Nome do marcador"), tr("ex: cliente_vip"));
    // Judges the title as _titleFrom would make it, so blanks alone keep the button disabled. Only
    // emptiness is tested here; the rules for a title are applied after the dialog closes.
    dialog->setAcceptable([](const QVariantMap &values) {
        return !_titleFrom(values.value(QStringLiteral("title")).toString()).isEmpty();
    });
    auto asked = dialog->open(stack);
    const std::optional<QVariantMap> values = co_await asked;
    if (!self || !values || !api())
        co_return;
    const QString title = _titleFrom(values->value(QStringLiteral("title")).toString());
    // Checks the converted title, not the typed one: "Cliente VIP" is judged as "cliente_vip". A
    // refused title ends here with a message, and no request is sent.
    if (!ServerRules::isLabelTitle(title)) {
        _toast(tr("Nome inválido: use ao menos 2 letras ou números; além deles, só _ e -"),
               Theme::danger);
        co_return;
    }
    auto creating = api()->createLabel(title);
    auto settled = settleChange(std::move(creating), tr("Marcador criado"), tr("Falha ao criar"));
    co_await settled;
}

QCoro::Task<> MarcadoresScreen::_delete(QJsonObject label) {
    QPointer self(this);
    auto asked = confirmDeletion(tr("Excluir marcador"),
                                 tr("Excluir \"%1\"? Será removido de todas as conversas.")
                                     .arg(AdminJson::text(label, "title")),
                                 tr("Excluir"));
    const bool confirmed = co_await asked;
    // `self` comes first, since api() may only be called on a screen that still exists.
    if (!self || !confirmed || !api())
        co_return;
    // The dialog names the label by its title, but the request goes by the id from the copied
    // object, which stays valid even if the list was reloaded meanwhile.
    auto deleting = api()->deleteLabel(AdminJson::id(label));
    auto settled = settleChange(std::move(deleting), tr("Excluído"), tr("Falha ao excluir"));
    co_await settled;
}
