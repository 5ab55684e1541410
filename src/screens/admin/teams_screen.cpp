/*
 * Shows the teams as rows and lets the user create one, delete one or edit its agents, with
 * AdminListScreen doing the shared work. fetch() supplies teams and agents, rowFor() turns a team
 * into a row, and the row's clicks start the matching coroutine. Creating and deleting first ask
 * in a dialog, then hand the running request and its two messages to settleChange(). The screen or
 * the client may vanish while a dialog is open, so both are checked again before a request is
 * made.
 */
#include "teams_screen.h"

#include "admin_json.h"
#include "admin_row.h"
#include "creation_dialog.h"
#include "screens/common/chat_choice_row.h"
#include "services/chatwoot_api.h"
#include "ui/floating_button.h"

#include <QToolButton>

TeamsScreen::TeamsScreen(ChatwootApi *api, QWidget *parent)
    : AdminListScreen(tr("Gerenciar filas"), tr("Nenhuma fila criada ainda"), api,
                      Reloads::WithSpinner, parent) {
    FloatingButton *create = addFloatingButton(QStringLiteral("add"), tr("Nova fila"));
    connect(create, &FloatingButton::clicked, this, [this] { _createDialog(); });
    // Started from this constructor because virtual calls made in the base constructor would not
    // reach this class's fetch() and rowFor().
    _load();
}

QCoro::Task<AdminListing> TeamsScreen::fetch(ChatwootApi *api) {
    // Both at once.
    auto teams = api->teams();
    auto agents = api->agents();
    AdminListing listing;
    // QCoro tasks start when called, so both requests are already running here and the awaits only
    // collect them. An exception from either leaves the method, so no half-filled listing is
    // returned.
    listing.items = co_await teams;
    listing.agents = co_await agents;
    co_return listing;
}

QWidget *TeamsScreen::rowFor(const QJsonObject &team) {
    auto *row = new AdminRow(
        ChatChoiceRow::iconOnDisc(QStringLiteral("groups"), Theme::primary, Theme::softLavender),
        AdminJson::text(team, "name"));
    row->setTitleWeight(QFont::DemiBold);
    const QString description = AdminJson::text(team, "description");
    row->setSubtitle(description.isEmpty() ? tr("Toque para gerenciar agentes") : description);
    QToolButton *remove = AdminRow::iconButton(QStringLiteral("delete_outline"), Theme::mutedGrey,
                                               tr("Excluir fila"));
    row->setTrailing(remove);
    // Both handlers capture their own copy of the team, so they do not depend on the list that the
    // row was built from.
    connect(remove, &QToolButton::clicked, this, [this, team] { _deleteTeam(team); });
    connect(row, &AdminRow::clicked, this, [this, team] { _manageMembers(team); });
    return row;
}

QCoro::Task<> TeamsScreen::_createDialog() {
    QPointer self(this);
    Navigator *stack = navigator();
    if (!stack)
        co_return;
    auto *dialog = new CreationDialog(tr("Nova fila"), tr("Criar"));
    dialog->addLine(QStringLiteral("name"), tr("Nome da fila"));
    dialog->addLine(QStringLiteral("description"), tr("Descrição (opcional)"));
    // Uses the same trimming as the code below: a name of blanks only is refused, while the
    // description may stay empty.
    dialog->setAcceptable([](const QVariantMap &values) {
        return !values.value(QStringLiteral("name")).toString().trimmed().isEmpty();
    });
    auto asked = dialog->open(stack);
    const std::optional<QVariantMap> values = co_await asked;
    if (!self || !values || !api())
        co_return;
    const QString name = values->value(QStringLiteral("name")).toString().trimmed();
    const QString description = values->value(QStringLiteral("description")).toString().trimmed();
    auto creating = api()->createTeam(name, description);
    // The created team is not needed: the reload shows it.
    auto change = [](QCoro::Task<QJsonObject> task) -> QCoro::Task<> { co_await task; };
    // settleChange() is given a task without a value, so the lambda wraps the one that yields the
    // new team. The task is a by-value parameter, which keeps it alive in the wrapper's frame, and
    // an exception from the request passes through.
    auto settled =
        settleChange(change(std::move(creating)), tr("Fila criada"), tr("Falha ao criar fila"));
    co_await settled;
}

// The team is taken by value because a coroutine keeps its parameters across awaits, where a
// reference could dangle.
QCoro::Task<> TeamsScreen::_deleteTeam(QJsonObject team) {
    QPointer self(this);
    const QString name = AdminJson::text(team, "name");
    auto asked = confirmDeletion(tr("Excluir fila"),
                                 tr("Excluir a fila \"%1\"? Esta ação é irreversível.").arg(name),
                                 tr("Excluir"));
    const bool confirmed = co_await asked;
    if (!self || !confirmed || !api())
        co_return;
    auto deleting = api()->deleteTeam(AdminJson::id(team));
    auto settled = settleChange(std::move(deleting), tr("Fila excluída"), tr("Falha ao excluir"));
    co_await settled;
}

QCoro::Task<> TeamsScreen::_manageMembers(QJsonObject team) {
    // Only the id goes into the two callbacks; each receives the client as an argument when it
    // runs, so neither holds on to the screen. Nothing here is touched after the await, hence no
    // guard.
    const qint64 id = AdminJson::id(team);
    const MemberFetcher fetch = [id](ChatwootApi *api) { return api->teamMembers(id); };
    const MemberSaver save = [id](ChatwootApi *api, QList<qint64> agentIds) {
        return api->setTeamMembers(id, std::move(agentIds));
    };
    auto editing =
        editMembers(fetch, tr("Agentes da fila \"%1\"").arg(AdminJson::text(team, "name")), save,
                    tr("Agentes atualizados"), tr("Falha ao salvar agentes"));
    co_await editing;
}
