// The conversation list's selection with its bulk actions, and its side drawer
// with the account switch and the availability.
#include "account_switch_sheet.h"
#include "availability_sheet.h"
#include "bulk_run.h"
#include "bulk_snooze_sheet.h"
#include "bulk_transfer_sheet.h"
#include "conversation_tab.h"
#include "conversations_app_bar.h"
#include "conversations_drawer.h"
#include "conversations_screen.h"
#include "fila_bar.h"
#include "screens/admin/agents_screen.h"
#include "screens/admin/canned_screen.h"
#include "screens/admin/inboxes_screen.h"
#include "screens/admin/marcadores_screen.h"
#include "screens/admin/teams_screen.h"
#include "screens/common/snooze_options.h"
#include "screens/contacts/contacts_screen.h"
#include "screens/servers/servers_screen.h"
#include "screens/settings/settings_screen.h"
#include "selection_app_bar.h"
#include "server_search_panel.h"
#include "services/api_errors.h"
#include "services/chatwoot_api.h"
#include "ui/floating_button.h"
#include "ui/navigator.h"
#include "widgets/conversation_list_model.h"

#include <QStackedWidget>

#include <vector>

// --- Selection and bulk actions ---

void ConversationsScreen::_enterSelection(qint64 id) {
    m_selecting = true;
    // A set kept as a list: an id goes in once, so the single removeOne in _toggleSelect is enough
    // to deselect it.
    if (!m_selected.contains(id))
        m_selected.append(id);
    showSelection();
}

// With 7 and 9 selected, toggling 7 leaves 9 and the mode stays on; toggling 9 empties the list,
// which also leaves selection mode. Adding an id does not switch the mode on: that is up to
// _enterSelection.
void ConversationsScreen::_toggleSelect(qint64 id) {
    if (m_selected.removeOne(id)) {
        if (m_selected.isEmpty())
            m_selecting = false;
    } else {
        m_selected.append(id);
    }
    showSelection();
}

// Clears m_selected, so a bulk action must copy the ids before it calls this.
void ConversationsScreen::endSelection() {
    m_selecting = false;
    m_selected.clear();
    showSelection();
}

// Built the first time the agent selects: most sessions never do.
SelectionAppBar *ConversationsScreen::selectionAppBar() {
    if (!m_selectionBar) {
        m_selectionBar = new SelectionAppBar(m_bars);
        m_bars->addWidget(m_selectionBar);
        connect(m_selectionBar, &SelectionAppBar::closeRequested, this,
                &ConversationsScreen::endSelection);
        // The task is dropped here on purpose of the signal: a QCoro task starts when called and
        // runs on without anyone awaiting it.
        connect(m_selectionBar, &SelectionAppBar::resolveRequested, this,
                [this] { _bulkResolve(); });
        connect(m_selectionBar, &SelectionAppBar::snoozeRequested, this, [this] { _bulkSnooze(); });
        connect(m_selectionBar, &SelectionAppBar::transferRequested, this,
                [this] { _bulkTransfer(); });
    }
    return m_selectionBar;
}

// The one place that brings the widgets in line with m_selecting and m_selected; whatever changes
// either of them calls this afterwards. All three tabs get the same selection, so a conversation
// listed in two of them is marked in both.
void ConversationsScreen::showSelection() {
    for (ConversationTab *tab : m_tabs)
        tab->model()->setSelection(m_selecting, m_selected);
    // Asking for the bar builds it, so with no selection and no bar yet the count is skipped. Once
    // built, the bar is kept up to date even as the selection ends, when the count becomes 0.
    if (m_selecting || m_selectionBar)
        selectionAppBar()->setCount(int(m_selected.size()));
    // The two bars are unrelated pointer types to the conditional operator, hence the cast of one
    // to their common base.
    m_bars->setCurrentWidget(m_selecting ? static_cast<QWidget *>(selectionAppBar()) : m_appBar);
    showNewConversationButton();
    // openDrawer refuses to open during a selection; this closes a drawer that was already open
    // when the selection began.
    if (m_selecting && navigator())
        navigator()->closeDrawer();
    showTeams();
}

// The run's reload, only while the screen is there.
std::function<QCoro::Task<>()> ConversationsScreen::reloadAll() {
    // The pointer is captured in the lambda, not copied into the coroutine's frame, so it is read
    // before the first suspension and must not be used after the co_await.
    return [self = QPointer<ConversationsScreen>(this)]() -> QCoro::Task<> {
        if (self)
            co_await self->_loadAll();
    };
}

QCoro::Task<> ConversationsScreen::_bulkResolve() {
    // Copied first, because endSelection on the next line empties m_selected.
    const QList<qint64> ids = m_selected;
    endSelection();
    ChatwootApi *api = this->api();
    // A plain function that hands back the API's task, not a coroutine itself: BulkRun awaits the
    // request directly.
    BulkRun::Action action = [api](qint64 id) -> QCoro::Task<> {
        return api->toggleStatus(id, QStringLiteral("resolved"));
    };
    BulkRun::Reload reload = reloadAll();
    auto pending = BulkRun::run(ids, tr("Fechando"), tr("fechada(s)"), action, reload,
                                QPointer<QObject>(this));
    co_await pending;
}

// The selection stays as it is while the sheet is open and is read after a time was chosen.
// Dismissing the sheet gives no value and leaves everything selected.
QCoro::Task<> ConversationsScreen::_bulkSnooze() {
    QPointer<ConversationsScreen> self(this);
    const QList<SnoozeOption> options = SnoozeOptions::at(QDateTime::currentDateTime());
    auto choosing = BulkSnoozeSheet::choose(navigator(), options);
    const std::optional<QDateTime> until = co_await choosing;
    // The screen may have been destroyed during the wait, so self is tested before any member is
    // touched.
    if (!self || !until)
        co_return;
    const QList<qint64> ids = m_selected;
    endSelection();
    ChatwootApi *api = this->api();
    const QDateTime when = *until;
    BulkRun::Action action = [api, when](qint64 id) -> QCoro::Task<> {
        return api->snooze(id, when);
    };
    BulkRun::Reload reload = reloadAll();
    auto pending =
        BulkRun::run(ids, tr("Adiando"), tr("adiada(s)"), action, reload, QPointer<QObject>(this));
    co_await pending;
}

QCoro::Task<> ConversationsScreen::_bulkTransfer() {
    QPointer<ConversationsScreen> self(this);
    QList<QJsonObject> teams;
    QList<QJsonObject> agents;
    // Only agents who see every selected conversation's inbox.
    QList<qint64> inboxIds;
    for (const qint64 id : std::as_const(m_selected)) {
        // A conversation without an inbox_id reads as 0 and adds nothing. Inboxes 4, 4, 0 and 6
        // give the list 4, 6.
        const qint64 inboxId = shownConversation(id).value(QLatin1String("inbox_id")).toInteger();
        if (inboxId > 0 && !inboxIds.contains(inboxId))
            inboxIds.append(inboxId);
    }
    try {
        // Both requests are started before either is awaited, so they overlap instead of running
        // one after the other. If either fails, the sheet does not open, as it needs both lists.
        auto teamsPending = api()->teams();
        auto agentsPending = api()->assignableAgents(inboxIds);
        teams = co_await teamsPending;
        agents = co_await agentsPending;
    } catch (const std::exception &) {
        co_return; // the selection stays
    }
    if (!self)
        co_return;
    auto choosing = BulkTransferSheet::choose(navigator(), teams, agents);
    const std::optional<TransferTarget> target = co_await choosing;
    if (!self || !target)
        co_return;
    const QList<qint64> ids = m_selected;
    endSelection();
    ChatwootApi *api = this->api();
    const TransferTarget chosen = *target;
    // The kind decides what chosen.id means: a target of kind Team with id 5 goes to assignTeam as
    // team 5, any other goes to assign. The wording of the result below follows the same test.
    BulkRun::Action action = [api, chosen](qint64 id) -> QCoro::Task<> {
        if (chosen.kind == TransferTarget::Kind::Team)
            return api->assignTeam(id, chosen.id);
        return api->assign(id, chosen.id);
    };
    BulkRun::Reload reload = reloadAll();
    const QString doneWord = chosen.kind == TransferTarget::Kind::Team
                                 ? tr("transferida(s) p/ fila")
                                 : tr("transferida(s)");
    auto pending =
        BulkRun::run(ids, tr("Transferindo"), doneWord, action, reload, QPointer<QObject>(this));
    co_await pending;
}

// --- Drawer, account switch and availability ---

void ConversationsScreen::openDrawer() {
    Navigator *stack = navigator();
    if (m_selecting || !stack)
        return;
    // Made without a parent and handed to the navigator at the end, once its signals are
    // connected.
    auto *drawer = new ConversationsDrawer(m_server, m_account, m_availability);
    // The value may arrive, or change back, while the drawer is open.
    connect(this, &ConversationsScreen::availabilityChanged, drawer,
            &ConversationsDrawer::setAvailability);
    connect(drawer, &ConversationsDrawer::availabilityClicked, this, [this] {
        // Looked up again at the click, not captured, since the drawer may have been open for a
        // while. The drawer closes before the sheet opens.
        if (Navigator *stack = navigator())
            stack->closeDrawer();
        _availabilitySheet();
    });
    connect(drawer, &ConversationsDrawer::entryChosen, this, &ConversationsScreen::goTo);
    connect(drawer, &ConversationsDrawer::accountChosen, this,
            [this](const QString &serverId, qint64 accountId) {
                if (Navigator *stack = navigator())
                    stack->closeDrawer();
                openAccount({serverId, accountId, 0});
            });
    stack->openDrawer(drawer);
}

// Reached from the drawer and also from the quick switcher, which casts its target's id back to an
// Entry. An entry with no case of its own just closes the drawer.
void ConversationsScreen::goTo(ConversationsDrawer::Entry entry) {
    using Entry = ConversationsDrawer::Entry;
    Navigator *stack = navigator();
    ChatwootApi *api = this->api();
    if (!stack)
        return;
    switch (entry) {
    case Entry::Contacts:
        // What the agent does among the contacts may change the rows, so the list is loaded again
        // on return. Teams does the same for the team list; the other screens pass an empty
        // function, which _go skips.
        _go(new ContactsScreen(api, m_server, m_account.id, sharedCable(),
                               ConversationsDrawer::isAdmin(m_account)),
            [this] { _loadAll(); });
        return;
    case Entry::Labels:
        _go(new MarcadoresScreen(api, m_server, m_account.id, sharedCable()), {});
        return;
    case Entry::Teams:
        _go(new TeamsScreen(api), [this] { _loadTeams(); });
        return;
    case Entry::Agents:
        _go(new AgentsScreen(api, m_server, m_account.id, sharedCable()), {});
        return;
    case Entry::Inboxes:
        _go(new InboxesScreen(api), {});
        return;
    case Entry::Canned:
        _go(new CannedScreen(api), {});
        return;
    case Entry::Settings:
        _go(new SettingsScreen, {});
        return;
    case Entry::SwitchAccount:
        stack->closeDrawer();
        _switchAccountSheet();
        return;
    case Entry::SwitchServer:
        stack->closeDrawer();
        switchServer();
        return;
    default:
        stack->closeDrawer();
        return;
    }
}

// Waits until the pushed screen is done, then runs `after`. The callbacks from goTo hold a bare
// `this`, so they run only if this screen still exists. The navigator is used unchecked: goTo has
// already returned if there is none.
QCoro::Task<> ConversationsScreen::_go(QWidget *screen, std::function<void()> after) {
    QPointer<ConversationsScreen> self(this);
    Navigator *stack = navigator();
    stack->closeDrawer();
    auto pushed = stack->push(screen);
    co_await pushed;
    if (self && after)
        after();
}

void ConversationsScreen::switchServer() {
    // Replacing ends this screen, its cable and its timers with it.
    navigator()->replace(new ServersScreen);
}

QCoro::Task<> ConversationsScreen::_switchAccountSheet() {
    QPointer<ConversationsScreen> self(this);
    auto choosing = AccountSwitchSheet::choose(navigator(), m_server, m_account);
    const std::optional<ChatAccount> chosen = co_await choosing;
    if (!self || !chosen)
        co_return;
    co_await switchAccount(*chosen);
}

// The old account's session lives on where something still holds it: a chat in a window of
// its own, a send on its way, the background listening.
QCoro::Task<> ConversationsScreen::switchAccount(ChatAccount account) {
    // Choosing the account already open changes nothing: its rows, filters and selection stay.
    if (account.id == m_account.id)
        co_return;
    // Set before _bind, which takes no argument and so has just the members to go by.
    m_account = account;
    m_appBar->setAccountName(m_account.name);
    for (ConversationTab *tab : m_tabs) {
        // Emptied at once, so that no row of the old account can be opened or selected while the
        // new account's are on their way.
        tab->model()->setConversations({});
        tab->setLoading(true);
    }
    // The selected ids belong to the old account and must not reach a bulk action in the new one.
    endSelection();
    // Teams and availability are the old account's: none until the new account's arrive. A
    // team filter names a team of the old account, which this one does not have.
    m_teams.clear();
    m_team.reset();
    m_filaBar->setTeams(m_teams);
    m_filaBar->setSelectedTeam(m_team);
    showTeams();
    setAvailability(QString());
    // What the server found was the old account's; the same text is asked of the new one.
    m_serverSearch->searchAgain();
    co_await _bind();
}

QCoro::Task<> ConversationsScreen::_availabilitySheet() {
    QPointer<ConversationsScreen> self(this);
    auto choosing = AvailabilitySheet::choose(navigator(), m_availability);
    const std::optional<QString> chosen = co_await choosing;
    if (!self || !chosen)
        co_return;
    co_await chooseAvailability(*chosen);
}

// Shown at once, and put back when the server refuses it.
QCoro::Task<> ConversationsScreen::chooseAvailability(QString availability) {
    QPointer<ConversationsScreen> self(this);
    // Kept for the way back: going from "online" to "busy" shows "busy" at once, and a refusal
    // shows "online" again.
    const QString previous = m_availability;
    setAvailability(availability);
    // The cancelled case is caught ahead of the general one: restoring `previous` there would put
    // the old account's value on the new account.
    try {
        auto pending = api()->setAvailability(availability);
        co_await pending;
    } catch (const RequestCancelled &) {
        // The account was switched meanwhile; the new account's own value is loaded.
        co_return;
    } catch (const std::exception &) {
        if (self)
            setAvailability(previous);
        co_return;
    }
    // The server answers with no body: what it keeps is what its profile says next.
    if (!self)
        co_return;
    try {
        auto reading = api()->myAvailability();
        const QString kept = co_await reading;
        // An empty answer is ignored, since an empty availability means unknown and would wipe the
        // choice the server has just accepted.
        if (self && !kept.isEmpty())
            setAvailability(kept);
    } catch (const std::exception &) {
        // The choice stays shown; the next profile read corrects it.
    }
}
