/*
 * Turns the account's agents into tappable rows and runs the invite, remove and open actions on
 * them. The constructor starts the load, fetch supplies the JSON objects, and rowFor builds a row
 * from one, with handlers that keep their own copy of the object. The dialogs are coroutines: they
 * pause until the user answers, check that the screen and the API still exist, then pass the
 * request on to settleChange. Server, account and cable are merely handed to the conversations
 * screen.
 */
#include "agents_screen.h"

#include "admin_json.h"
#include "admin_row.h"
#include "agent_conversations_screen.h"
#include "creation_dialog.h"
#include "screens/common/agent_labels.h"
#include "screens/common/chat_agent_avatar.h"
#include "screens/common/chat_choice_row.h"
#include "services/chatwoot_api.h"
#include "services/chatwoot_cable.h"
#include "ui/floating_button.h"
#include "ui/navigator.h"
#include "ui/pill.h"

#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

namespace {

// An exact match: "busy", a missing status or one that is not a string all count as not online.
bool isOnline(const QJsonObject &agent) {
    return agent.value(QLatin1String("availability_status")).toString() == QLatin1String("online");
}

} // namespace

AgentsScreen::AgentsScreen(ChatwootApi *api, const ServerConfig &server, qint64 accountId,
                           ChatwootCable *cable, QWidget *parent)
    // Only the first load shows the spinner; an empty list is an empty body.
    : AdminListScreen(tr("Agentes"), QString(), api, Reloads::InPlace, parent)
    , m_server(server)
    , m_accountId(accountId)
    , m_cable(cable) {
    FloatingButton *add = addFloatingButton(QStringLiteral("person_add"), tr("Adicionar"));
    // The returned task is dropped on purpose: a QCoro coroutine starts at the call and runs on
    // without its handle.
    connect(add, &FloatingButton::clicked, this, [this] { _addDialog(); });
    // Called from this constructor because a base constructor could not reach the overrides of
    // this class.
    _load();
}

QCoro::Task<AdminListing> AgentsScreen::fetch(ChatwootApi *api) {
    auto pending = api->agents();
    AdminListing listing;
    listing.items = co_await pending;
    co_return listing;
}

QWidget *AgentsScreen::rowFor(const QJsonObject &agent) {
    const QString name = AdminJson::text(agent, "name");
    const bool online = isOnline(agent);
    auto *row = new AdminRow(new ChatAgentAvatar(ChoiceRow::pictureSize, name, online), name);
    const QJsonValue confirmed = agent.value(QLatin1String("confirmed"));
    // Only an explicit false earns the badge; an agent without the field, or with null in it,
    // counts as confirmed.
    if (confirmed.isBool() && !confirmed.toBool()) {
        auto *pending = new Pill(tr("pendente"), Theme::noteBrown);
        pending->setObjectName(QStringLiteral("pendingBadge"));
        pending->setBackground(Theme::noteYellow);
        row->addTitleBadge(pending);
    }
    row->setSubtitle(AgentLabels::role(AdminJson::text(agent, "role")) + QStringLiteral(" · ") +
                     AgentLabels::presence(AdminJson::text(agent, "availability_status")));

    auto *menuButton =
        AdminRow::iconButton(QStringLiteral("more_vert"), Theme::mutedGrey, tr("Mais ações"));
    // The button has no click handler of its own, so the menu must open on the press; Qt's default
    // mode waits for a long press.
    menuButton->setPopupMode(QToolButton::InstantPopup);
    // setStyleSheet replaces the whole sheet, so the rule that hides the menu arrow is appended to
    // the button's own style.
    menuButton->setStyleSheet(menuButton->styleSheet() +
                              QStringLiteral(" QToolButton::menu-indicator { image: none; }"));
    // QToolButton::setMenu does not take ownership; the button as parent is what frees the menu
    // together with the row.
    auto *menu = new QMenu(menuButton);
    QAction *remove = menu->addAction(tr("Remover agente"));
    connect(remove, &QAction::triggered, this, [this, agent] { _delete(agent); });
    menuButton->setMenu(menu);
    row->setTrailing(menuButton);

    connect(row, &AdminRow::clicked, this, [this, agent] { _openAgent(agent); });
    return row;
}

void AgentsScreen::_openAgent(const QJsonObject &agent) {
    Navigator *stack = navigator();
    if (!stack || !api())
        return;
    const qint64 id = AdminJson::id(agent);
    stack->push(new AgentConversationsScreen(api(), m_server, m_accountId, m_cable, id,
                                             AdminJson::text(agent, "name")));
}

QCoro::Task<> AgentsScreen::_addDialog() {
    QPointer self(this);
    Navigator *stack = navigator();
    if (!stack)
        co_return;
    auto *dialog = new CreationDialog(tr("Adicionar agente"), tr("Convidar"));
    dialog->addLine(QStringLiteral("name"), tr("Nome"));
    QLineEdit *email = dialog->addLine(QStringLiteral("email"), tr("E-mail"));
    email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    const QList<std::pair<QString, QString>> roles{
        {QStringLiteral("agent"), AgentLabels::role(QStringLiteral("agent"))},
        {QStringLiteral("administrator"), AgentLabels::role(QStringLiteral("administrator"))},
    };
    dialog->addChoice(QStringLiteral("role"), tr("Papel"), roles, QStringLiteral("agent"));
    // Judges the trimmed texts, so a name of blanks keeps the button disabled. The dialog answers
    // untrimmed, hence the same trimming again below: " Ana " is sent as "Ana".
    dialog->setAcceptable([](const QVariantMap &values) {
        return !values.value(QStringLiteral("name")).toString().trimmed().isEmpty() &&
               !values.value(QStringLiteral("email")).toString().trimmed().isEmpty();
    });
    auto asked = dialog->open(stack);
    const std::optional<QVariantMap> values = co_await asked;
    // The screen may be gone by the time the dialog closes, so `self` is tested before api(),
    // which needs a living screen. Empty `values` means the dialog was cancelled.
    if (!self || !values || !api())
        co_return;
    const QString name = values->value(QStringLiteral("name")).toString().trimmed();
    const QString address = values->value(QStringLiteral("email")).toString().trimmed();
    const QString role = values->value(QStringLiteral("role")).toString();
    auto inviting = api()->createAgent(name, address, role);
    // A refused invitation says why in the server's own words.
    auto settled =
        settleChange(std::move(inviting), tr("Convite enviado para ") + address, QString());
    co_await settled;
}

// Takes the agent by value: the copy lives in the coroutine's frame, while a reference could
// dangle once the row and its handler are destroyed during the wait.
QCoro::Task<> AgentsScreen::_delete(QJsonObject agent) {
    QPointer self(this);
    auto asked = confirmDeletion(
        tr("Remover agente"), tr("Remover \"%1\" desta conta?").arg(AdminJson::text(agent, "name")),
        tr("Remover"));
    const bool confirmed = co_await asked;
    if (!self || !confirmed || !api())
        co_return;
    auto removing = api()->deleteAgent(AdminJson::id(agent));
    auto settled = settleChange(std::move(removing), tr("Agente removido"), tr("Falha ao remover"));
    co_await settled;
}
