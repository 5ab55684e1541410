#include "common/await_task.h"
#include "conversations_opener.h"
#include "fault_matrix.h"
#include "navigator_window.h"
#include "platform/memory_preferences.h"
#include "platform/memory_secure_store.h"
#include "screens/chat/chat_screen.h"
#include "screens/common/choice_row.h"
#include "screens/conversations/conversation_tab.h"
#include "screens/conversations/conversations_app_bar.h"
#include "screens/conversations/conversations_drawer.h"
#include "screens/conversations/conversations_screen.h"
#include "screens/conversations/empty_tab.h"
#include "screens/conversations/fila_bar.h"
#include "screens/conversations/selection_app_bar.h"
#include "services/notifications.h"
#include "services/storage.h"
#include "standin_cable.h"
#include "standin_record.h"
#include "theme.h"
#include "ui/chip.h"
#include "ui/load_error_view.h"
#include "ui/refreshable_list.h"
#include "ui/toast.h"
#include "widgets/conversation_list_model.h"
#include "widgets/conversation_list_view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>
#include <QWheelEvent>

using FaultMatrix::Fault;
using namespace std::chrono_literals;

namespace {

// Gives the first visible button below root whose accessible name or text equals name exactly, or
// null. Hidden buttons are skipped because a page that is not on show may hold one with the same
// label. Where the button appears late, callers retry the call inside QTRY_VERIFY.
QAbstractButton *buttonNamed(QWidget *root, const QString &name) {
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>())
        if (button->isVisible() && (button->accessibleName() == name || button->text() == name))
            return button;
    return nullptr;
}

// Returns a copy, so a list taken before a request can be compared with the records after it.
// Tests that edit the records take a reference from account(1) instead.
QList<QJsonObject> conversations(StandinServer &server) {
    return server.data().account(1)->conversations;
}

// Matching the end of the path leaves out routes below one conversation and takes in the lists of
// every account, which the account switch needs. The order of the log is kept, so last() is the
// latest entry.
QList<RecordedRequest> conversationListRequests(const StandinServer &server) {
    QList<RecordedRequest> found;
    for (const RecordedRequest &request : server.requests())
        if (request.method == "GET" && request.path.endsWith(QLatin1String("/conversations")))
            found.append(request);
    return found;
}

} // namespace

// Every request of the conversation list answered with each kind of failure: tabs stop
// their spinners and keep their rows (and say that they could not be read: on the tab when
// there is nothing to show, in a red toast over stale rows), side data keeps its old value, the
// availability goes back, a bulk run ends, and no conversation changes on the stand-in.
class ConversationsFaultsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listRequests_data();
    void listRequests();
    void theEmptyAndFailedPagesRefresh_data();
    void theEmptyAndFailedPagesRefresh();
    void aTeamFilterOfAGoneTeamIsDropped_data();
    void aTeamFilterOfAGoneTeamIsDropped();
    void theTeamBarScrollsSidewaysWithTheWheel();
    void aNotificationOpensOnlyInItsOwnAccount_data();
    void aNotificationOpensOnlyInItsOwnAccount();
    void anAccountSwitchIsNotLiveUntilTheNewCableConfirms();
    void anOpenDrawerShowsTheAvailabilityWhenItArrives();

private:
    ConversationsScreen *open();
    bool settled(ConversationsScreen *screen) const;
    // Through the title's account sheet, to the second account; waits for its tabs.
    void switchToSecondAccount(ConversationsScreen *screen);

    StandinServer m_server;
    // The stand-in's accounts as they began; tests that change them get them back.
    QList<StandinAccount> m_accounts;
    // Shared with Notifications, which is handed it in init(). The test keeps its own share to
    // read what was shown and to emit activated.
    std::shared_ptr<RecordingNotifier> m_notifier;
    std::unique_ptr<NavigatorWindow> m_window;
    ServerConfig m_record;
};

void ConversationsFaultsTest::initTestCase() {
    Theme::apply();
    QVERIFY(m_server.listen());
    // The memory backends go in before the first write, so the stored server does not land in the
    // machine's own secure store or preferences.
    Storage::useBackends(std::make_shared<MemorySecureStore>(),
                         std::make_shared<MemoryPreferences>());
    // Made after listen(), because the record describes the running server.
    m_record = standinRecord(m_server);
    TestAwait::await(Storage::upsertServer(m_record));
    m_accounts = m_server.data().accounts;
}

void ConversationsFaultsTest::init() {
    m_server.clearOverrides();
    // This replaces the whole list, so a reference into the accounts must not outlive the test
    // that took it.
    m_server.data().accounts = m_accounts;
    // A test that stops at a failed check never reaches its own last line, so the cable may still
    // be silent from the one before.
    m_server.cable().setSilent(false);
    // A new notifier for each row starts with an empty record of what was shown.
    m_notifier = std::make_shared<RecordingNotifier>();
    Notifications::useNotifier(m_notifier);
    m_window = std::make_unique<NavigatorWindow>();
    m_server.clearRequests();
}

void ConversationsFaultsTest::cleanup() {
    // Takes the screens down with the window, so they do not go on sending requests into the next
    // row's log.
    m_window.reset();
}

// Opens the first account. The short deadlines and the 100 ms reconnect delay keep failures and
// reconnections within the waits of the tests.
ConversationsScreen *ConversationsFaultsTest::open() {
    ConversationsScreen::Tuning tuning;
    tuning.deadlines = FaultMatrix::shortDeadlines();
    tuning.reconnectDelay = 100ms;
    return openConversations(m_window->navigator, m_record, m_record.accounts.first(), tuning,
                             5000);
}

// Looks at each of the three tabs for both its loading flag and its spinner page, then at the
// whole window, since something outside the tabs may still be spinning.
bool ConversationsFaultsTest::settled(ConversationsScreen *screen) const {
    for (int tab = 0; tab < 3; ++tab)
        if (screen->tab(tab)->isLoading() ||
            screen->tab(tab)->page() == ConversationTab::Page::Spinner)
            return false;
    return !FaultMatrix::spinning(m_window->window);
}

void ConversationsFaultsTest::listRequests_data() {
    // The test body matches these names as text. The ones that start with "bulk" share a branch,
    // so a new name with that prefix would run as a bulk write.
    QTest::addColumn<QString>("request");
    QTest::addColumn<int>("fault");
    for (const char *request :
         {"first load", "refresh", "teams", "channels", "availability", "set availability",
          "bulk resolve", "bulk snooze", "transfer targets", "bulk transfer"})
        for (const auto &[name, fault] : FaultMatrix::all())
            QTest::addRow("%s, %s", request, name) << QString::fromLatin1(request) << int(fault);
}

void ConversationsFaultsTest::listRequests() {
    QFETCH(QString, request);
    QFETCH(int, fault);
    const QString account = QStringLiteral("/api/v1/accounts/1");
    const QString listPath = account + "/conversations";
    const QList<QJsonObject> before = conversations(m_server);
    // These two faults are a 200 whose body cannot be used, so the server counts as having
    // accepted the request.
    const bool bodyOnly = Fault(fault) == Fault::Truncated || Fault(fault) == Fault::WrongShape;

    if (request == u"first load")
        FaultMatrix::inject(m_server, "GET", listPath, Fault(fault));
    else if (request == u"teams")
        FaultMatrix::inject(m_server, "GET", account + "/teams", Fault(fault));
    else if (request == u"channels")
        FaultMatrix::inject(m_server, "GET", account + "/inboxes", Fault(fault));
    else if (request == u"availability")
        FaultMatrix::inject(m_server, "GET", "/api/v1/profile", Fault(fault));
    ConversationsScreen *screen = open();
    QTRY_VERIFY(settled(screen));
    // Failed teams, channels or availability raise no toast while the screen opens, and a failed
    // first load is told on the tabs.
    QVERIFY(FaultMatrix::toastText(m_window->window).isEmpty());
    if (request == u"first load") {
        for (int tab = 0; tab < 3; ++tab)
            QCOMPARE(screen->tab(tab)->page(), ConversationTab::Page::Failed);
        QVERIFY(buttonNamed(screen->tab(0), QStringLiteral("Tentar de novo")));
        QCOMPARE(conversations(m_server), before);
        return;
    }
    ConversationListModel *all = screen->tab(2)->model();
    const int rows = all->totalCount();
    // The bulk branch selects rows 0 and 1, so it needs at least two.
    QVERIFY(rows >= 2);
    // The channels and availability rows have no branch of their own and go straight to the checks
    // at the end.
    if (request == u"teams") {
        QVERIFY(!screen->filaBar()->isVisible());
    } else if (request == u"refresh") {
        FaultMatrix::inject(m_server, "GET", listPath, Fault(fault));
        QSignalSpy tabLoaded(screen, &ConversationsScreen::tabLoaded);
        screen->tab(2)->refreshable()->refresh();
        QVERIFY(tabLoaded.wait(5000));
        QVERIFY(settled(screen));
        QCOMPARE(all->totalCount(), rows);
        QCOMPARE(screen->tab(2)->page(), ConversationTab::Page::List);
        // The toast itself is fetched here, not just its text, so that its red background can be
        // checked too.
        const Toast *toast = SheetProbe::shownToast(m_window->window);
        QVERIFY(toast);
        QCOMPARE(toast->text(), QStringLiteral("Não foi possível atualizar as conversas"));
        QCOMPARE(toast->background(), Theme::danger);
    } else if (request == u"set availability") {
        // The starting value comes from the profile answer. It is awaited first, or the return to
        // "online" further down could not be told from that first answer arriving late.
        QTRY_COMPARE(screen->availability(), QStringLiteral("online"));
        FaultMatrix::inject(m_server, "POST", "/api/v1/profile/availability", Fault(fault));
        screen->openDrawer();
        auto *drawer = m_window->window->findChild<ConversationsDrawer *>();
        emit drawer->availabilityClicked();
        QAbstractButton *busy = nullptr;
        // The assignment is retried with the check until the button exists, and leaves it in busy
        // for the click.
        QTRY_VERIFY((busy = buttonNamed(m_window->window, QStringLiteral("Ocupado"))));
        busy->click();
        // The choice shows before the server has answered, so a refused request runs through
        // online, busy, online. QTRY_COMPARE looks once before it starts to wait, which lets it
        // catch the short-lived middle value.
        QTRY_COMPARE(screen->availability(), QStringLiteral("busy"));
        // The server did not take it, except when it said so with a 200 and a broken body.
        if (!bodyOnly)
            QTRY_COMPARE(screen->availability(), QStringLiteral("online"));
        QVERIFY(FaultMatrix::toastText(m_window->window).isEmpty());
    } else if (request == u"transfer targets") {
        // The targets cannot be listed: no sheet, and the selection stays.
        FaultMatrix::inject(m_server, "GET", account + "/assignable_agents", Fault(fault));
        const qint64 id = all->idAt(0);
        emit screen->tab(2)->view()->longPressed(id);
        QWidget *top = m_window->navigator->top();
        buttonNamed(screen->selectionAppBar(), QStringLiteral("Transferir"))->click();
        if (!bodyOnly) {
            // No signal says that a sheet did not open, so the test waits a fixed time and then
            // looks.
            QTest::qWait(600);
            QCOMPARE(m_window->navigator->top(), top);
            QCOMPARE(screen->selectedIds(), QList<qint64>{id});
        } else if (m_window->navigator->top() != top) {
            SheetProbe::dismiss(m_window->navigator);
        }
    } else if (request.startsWith(u"bulk")) {
        // A bulk run: one write per selected conversation.
        const QList<qint64> ids{all->idAt(0), all->idAt(1)};
        // Resolving and snoozing share one route. For conversation 12 the full path is listPath
        // plus /12/toggle_status, or /12/assignments for a transfer.
        const QString write = request == u"bulk transfer" ? QStringLiteral("/%1/assignments")
                                                          : QStringLiteral("/%1/toggle_status");
        for (qint64 id : ids)
            FaultMatrix::inject(m_server, "POST", listPath + write.arg(id), Fault(fault));
        // Cleared so that the counts at the end cover this run alone.
        m_server.clearRequests();
        ConversationListView *view = screen->tab(2)->view();
        // The long press begins the selection with the first row; from then on a tap adds a row to
        // it.
        emit view->longPressed(ids[0]);
        emit view->tapped(ids[1]);
        QCOMPARE(screen->selectedIds(), ids);
        const QString button = request == u"bulk resolve"  ? QStringLiteral("Fechar (resolver)")
                               : request == u"bulk snooze" ? QStringLiteral("Adiar")
                                                           : QStringLiteral("Transferir");
        // Snoozing and transferring first ask for a choice in a sheet, which is one level deeper
        // on the navigator. Resolving starts at once.
        const int depth = m_window->navigator->depth();
        buttonNamed(screen->selectionAppBar(), button)->click();
        if (request != u"bulk resolve") {
            QTRY_COMPARE(m_window->navigator->depth(), depth + 1);
            const QList<ChoiceRow *> choices =
                SheetProbe::topToBottom<ChoiceRow>(m_window->navigator->top());
            QTest::mouseClick(choices.last(), Qt::LeftButton);
        }
        QTRY_VERIFY(!screen->isSelecting());
        // The run ends with a toast other than its first.
        QTRY_VERIFY(!FaultMatrix::toastText(m_window->window).isEmpty());
        QTRY_VERIFY(!FaultMatrix::toastText(m_window->window).endsWith(u"…"));
        QTRY_VERIFY(settled(screen));
        // Each conversation gets exactly one write: a failure on the first does not stop the run
        // before the second, and a failed write is not sent again.
        for (qint64 id : ids) {
            QCOMPARE(FaultMatrix::countOf(m_server, "POST", listPath + write.arg(id)), 1);
        }
    }
    QVERIFY(settled(screen));
    QCOMPARE(all->totalCount(), rows);
    QCOMPARE(conversations(m_server), before);
}

// The QVERIFY checks in here return from this helper only. The calling test goes on with its next
// line, though it is already marked as failed.
void ConversationsFaultsTest::switchToSecondAccount(ConversationsScreen *screen) {
    QTest::mouseClick(screen->appBar()->findChild<QWidget *>(QStringLiteral("accountTitle")),
                      Qt::LeftButton);
    QAbstractButton *other = nullptr;
    QTRY_VERIFY((other = buttonNamed(m_window->window, QStringLiteral("Loja Aurora Modas"))));
    // Created once the account is on offer and before the click, so it records loads from the
    // switch on and misses none of them.
    QSignalSpy loaded(screen, &ConversationsScreen::allLoaded);
    other->click();
    QVERIFY(loaded.wait(10000));
    QCOMPARE(screen->account().id, qint64(2));
}

void ConversationsFaultsTest::theEmptyAndFailedPagesRefresh_data() {
    QTest::addColumn<bool>("failed");
    QTest::addColumn<QString>("gesture");
    // The retry button belongs to the failed page, so "empty page, retry" is left out and five
    // rows remain.
    for (const bool failed : {false, true})
        for (const char *gesture : {"F5", "pull", "retry"})
            if (failed || gesture != QLatin1String("retry"))
                QTest::addRow("%s page, %s", failed ? "failed" : "empty", gesture)
                    << failed << QString::fromLatin1(gesture);
}

// A tab with nothing to show still reloads: by F5 and by a pull on its page, and by "Tentar de
// novo" when its list could not be read, which says so instead of "Nenhuma conversa".
void ConversationsFaultsTest::theEmptyAndFailedPagesRefresh() {
    QFETCH(bool, failed);
    QFETCH(QString, gesture);
    const QString listPath = QStringLiteral("/api/v1/accounts/1/conversations");
    QList<QJsonObject> &rows = m_server.data().account(1)->conversations;
    const QList<QJsonObject> kept = rows;
    if (failed) {
        RouteOverride refused;
        refused.status = 500;
        refused.body = "{}";
        m_server.overrideRoute("GET", listPath, refused);
    } else {
        rows.clear();
    }
    // The F5 row gives the page keyboard focus, which takes an active window.
    QVERIFY(m_window->waitForActive());
    ConversationsScreen *screen = open();
    // The gestures and the visibility checks need the tab to be the one on show.
    screen->appBar()->setCurrentTab(2);
    ConversationTab *tab = screen->tab(2);
    QTRY_VERIFY(!tab->isLoading());
    QCOMPARE(tab->page(), failed ? ConversationTab::Page::Failed : ConversationTab::Page::Empty);
    QWidget *errorView = tab->emptyPage()->errorView();
    QCOMPARE(errorView->isVisible(), failed);
    // A failure with nothing on screen is told on the tab, not in a toast.
    QVERIFY(FaultMatrix::toastText(m_window->window).isEmpty());

    // The server can deliver its conversations again from here on, while the tab still shows the
    // earlier outcome until the gesture makes it reload.
    m_server.clearOverrides();
    rows = kept;
    QSignalSpy finished(tab->emptyRefreshable(), &RefreshableList::refreshFinished);
    QWidget *page = tab->emptyPage();
    if (gesture == u"F5") {
        page->setFocus();
        QTest::keyClick(page, Qt::Key_F5);
    } else if (gesture == u"pull") {
        QWidget *viewport = tab->emptyPage()->viewport();
        const QPoint start(viewport->width() / 2, 20);
        QTest::mousePress(viewport, Qt::LeftButton, {}, start);
        // Twelve moves of 10 px carry the pointer from y 20 to y 140, so the page sees a drag that
        // grows step by step as it would under a finger, and not one jump.
        for (int y = 10; y <= 120; y += 10)
            QTest::mouseMove(viewport, start + QPoint(0, y));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, start + QPoint(0, 120));
    } else {
        QAbstractButton *retry = buttonNamed(errorView, QStringLiteral("Tentar de novo"));
        QVERIFY(retry);
        retry->click();
    }
    QVERIFY(finished.wait(5000));
    QCOMPARE(tab->page(), ConversationTab::Page::List);
    QVERIFY(tab->model()->totalCount() > 0);
}

void ConversationsFaultsTest::aTeamFilterOfAGoneTeamIsDropped_data() {
    QTest::addColumn<bool>("switchAccount");
    QTest::newRow("team deleted") << false;
    QTest::newRow("account switched to one without the team") << true;
}

// The filter goes with its team: the tabs list every team's conversations again and "Todas"
// is the chip selected, instead of empty tabs with no chip selected (or no bar to clear it).
void ConversationsFaultsTest::aTeamFilterOfAGoneTeamIsDropped() {
    QFETCH(bool, switchAccount);
    ConversationsScreen *screen = open();
    // Chip 0 is "Todas", so a second chip means that the teams have arrived.
    QTRY_VERIFY(screen->filaBar()->chips().size() > 1);
    QSignalSpy loaded(screen, &ConversationsScreen::allLoaded);
    screen->filaBar()->chips()[1]->click();
    QVERIFY(loaded.wait(5000));
    const std::optional<qint64> team = screen->teamFilter();
    QVERIFY(team);

    if (switchAccount) {
        // Both branches empty the log just before the step that should drop the filter, so the
        // list requests examined at the end come after it.
        m_server.clearRequests();
        switchToSecondAccount(screen);
    } else {
        QList<QJsonObject> &teams = m_server.data().account(1)->teams;
        teams.removeIf([&](const QJsonObject &row) { return row["id"].toInteger() == *team; });
        // Coming back from the teams screen reads the teams again.
        screen->openDrawer();
        emit m_window->window->findChild<ConversationsDrawer *>()->entryChosen(
            ConversationsDrawer::Entry::Teams);
        // The teams screen has to be on top before the pop, or the pop would hit the conversations
        // screen instead.
        QTRY_VERIFY(m_window->navigator->top() != screen);
        m_server.clearRequests();
        m_window->navigator->pop();
        // wait() asks for a new signal, so the load already recorded when the chip was clicked
        // does not satisfy it.
        QVERIFY(loaded.wait(5000));
    }
    QTRY_VERIFY(!screen->teamFilter());
    QTRY_VERIFY(screen->filaBar()->isVisible());
    const QList<Chip *> chips = screen->filaBar()->chips();
    QVERIFY(chips.size() > 1);
    // i == 0 expects a checked chip for "Todas" and an unchecked one for each team.
    for (int i = 0; i < chips.size(); ++i)
        QCOMPARE(chips[i]->isChecked(), i == 0);
    QVERIFY(!conversationListRequests(m_server).isEmpty());
    QTRY_VERIFY(!screen->tab(2)->isLoading());
    // Only the latest request is judged, so one sent before the new list of teams came in may
    // still have carried the filter.
    const QUrlQuery last(QString::fromLatin1(conversationListRequests(m_server).last().query));
    QVERIFY(!last.hasQueryItem(QStringLiteral("team_id")));
    QVERIFY(screen->tab(2)->model()->totalCount() > 0);
}

// Chips past the right edge of a 480 px window come into reach with a mouse wheel.
void ConversationsFaultsTest::theTeamBarScrollsSidewaysWithTheWheel() {
    QList<QJsonObject> &teams = m_server.data().account(1)->teams;
    // Six long names are added to the fixture's teams to make the chips overflow the bar. The
    // check on the right edge below proves that they do before the wheel is turned.
    for (int i = 0; i < 6; ++i)
        teams.append({{"id", 900 + i}, {"name", QStringLiteral("fila de atendimento %1").arg(i)}});
    ConversationsScreen *screen = open();
    FilaBar *bar = screen->filaBar();
    // One chip for each team, plus "Todas" in front.
    QTRY_COMPARE(bar->chips().size(), int(teams.size()) + 1);
    QTRY_VERIFY(bar->isVisible());
    auto *area = bar->findChild<QScrollArea *>();
    QWidget *viewport = area->viewport();
    Chip *last = bar->chips().last();
    // Position of the last chip's right edge within the viewport, worked out anew on each call. A
    // result of 700 in a viewport 480 wide would mean that 220 px are still out of reach.
    const auto rightEdge = [&] { return last->mapTo(viewport, QPoint(last->width(), 0)).x(); };
    QVERIFY(rightEdge() > viewport->width());

    // Sends a vertical turn with no sideways part and no pixel delta, as a plain mouse does, so
    // the bar itself has to turn it into horizontal movement. Qt counts angles in eighths of a
    // degree, which makes 120 one notch of 15 degrees.
    const auto turn = [&](int angle) {
        const QPointF at(viewport->width() / 2, viewport->height() / 2);
        QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &event);
    };
    // The limit of 40 notches lets a bar that does not move fail at the next check instead of
    // looping forever.
    for (int i = 0; i < 40 && rightEdge() > viewport->width(); ++i)
        turn(-120); // the wheel turned down, towards the agent
    QVERIFY(rightEdge() <= viewport->width());
    for (int i = 0; i < 40 && area->horizontalScrollBar()->value() > 0; ++i)
        turn(120);
    QCOMPARE(area->horizontalScrollBar()->value(), 0);
    QVERIFY(bar->chips().first()->mapTo(viewport, QPoint(0, 0)).x() >= 0);
}

void ConversationsFaultsTest::aNotificationOpensOnlyInItsOwnAccount_data() {
    QTest::addColumn<QString>("serverId"); // empty: this screen's server
    QTest::addColumn<qint64>("accountId");
    QTest::addColumn<bool>("switchAccount");
    QTest::addColumn<bool>("opens"); // else it says the account is gone
    QTest::newRow("this account") << QString() << qint64(1) << false << true;
    QTest::newRow("another account of this server") << QString() << qint64(2) << false << true;
    QTest::newRow("another stored server") << "other" << qint64(1) << false << true;
    QTest::newRow("a server no longer stored") << "gone" << qint64(1) << false << false;
    QTest::newRow("raised here, clicked after an account switch")
        << QString() << qint64(1) << true << true;
}

// The same conversation id names another conversation in another account: a notification
// opens its chat in the account and server it came from, switching the list there first, and
// opens nothing for an account no longer stored.
void ConversationsFaultsTest::aNotificationOpensOnlyInItsOwnAccount() {
    QFETCH(QString, serverId);
    QFETCH(qint64, accountId);
    QFETCH(bool, switchAccount);
    QFETCH(bool, opens);
    ServerConfig other = m_record;
    other.id = QStringLiteral("other");
    TestAwait::await(Storage::upsertServer(other));
    ConversationsScreen *screen = open();
    const qint64 id = screen->tab(2)->model()->idAt(0);
    // The origin is fixed before any switch. In the last row it still names account 1 while the
    // screen has moved to account 2, so the list has to go back.
    const NotifiedConversation origin{serverId.isEmpty() ? m_record.id : serverId, accountId, id};
    TestAwait::await(
        Notifications::showMessage(QStringLiteral("Ana"), QStringLiteral("Olá"), origin));
    // The third part of the recorded entry is the key that a click on the notification hands back,
    // and emitting activated with it plays that click.
    const qint64 key = std::get<2>(m_notifier->shown.last());
    if (switchAccount)
        switchToSecondAccount(screen);

    emit m_notifier->activated(key);
    if (opens) {
        QTRY_VERIFY(qobject_cast<ChatScreen *>(m_window->navigator->top()));
        auto *chat = qobject_cast<ChatScreen *>(m_window->navigator->top());
        QCOMPARE(chat->inputs().conversationId, id);
        QCOMPARE(chat->inputs().accountId, accountId);
        QCOMPARE(chat->inputs().server.id, origin.serverId);
        // Under it, the list of that account.
        QCOMPARE(m_window->navigator->depth(), 2);
        // The navigator may still have a replaced list among its children, so the one it holds on
        // its stack is picked. At depth 2 that is the page under the chat.
        ConversationsScreen *list = nullptr;
        for (ConversationsScreen *candidate :
             m_window->navigator->findChildren<ConversationsScreen *>())
            if (m_window->navigator->holds(candidate))
                list = candidate;
        QVERIFY(list);
        QCOMPARE(list->server().id, origin.serverId);
        QCOMPARE(list->account().id, accountId);
        return;
    }
    QTRY_COMPARE(FaultMatrix::toastText(m_window->window),
                 QStringLiteral("Essa notificação é de uma conta que não está mais aqui"));
    QCOMPARE(m_window->navigator->top(), screen);
    QCOMPARE(m_window->navigator->depth(), 1);
}

// The old account's cable was live; the new one has not confirmed its subscription.
void ConversationsFaultsTest::anAccountSwitchIsNotLiveUntilTheNewCableConfirms() {
    ConversationsScreen *screen = open();
    QTRY_VERIFY(screen->isLive());
    // Silenced before the switch, so the new account's subscription gets no confirmation.
    m_server.cable().setSilent(true);
    switchToSecondAccount(screen);
    // Without this wait, a screen that is not live could simply be one that has no cable yet.
    QTRY_VERIFY(screen->cable());
    QVERIFY(!screen->isLive());
    QCOMPARE(screen->appBar()->liveText(), QStringLiteral("conectando…"));
    m_server.cable().setSilent(false);
}

// A drawer opened before the server has told the availability shows it once it comes. The
// drawer opens before the event loop runs, so before any answer.
void ConversationsFaultsTest::anOpenDrawerShowsTheAvailabilityWhenItArrives() {
    // Built directly and not through open(), so the test has the screen in hand before the event
    // loop has delivered an answer.
    auto *screen = new ConversationsScreen(m_record, m_record.accounts.first());
    m_window->navigator->push(screen);
    // An empty string means that the availability is not known yet.
    QCOMPARE(screen->availability(), QString());
    screen->openDrawer();
    auto *pill =
        m_window->window->findChild<QAbstractButton *>(QStringLiteral("drawerAvailability"));
    QVERIFY(pill);
    // "Status" is the text while the availability is unknown. The same button has to change to
    // "Disponível" later, so the open drawer must update it in place.
    QCOMPARE(pill->text(), QStringLiteral("Status"));
    QTRY_COMPARE(pill->text(), QStringLiteral("Disponível"));
}

QTEST_MAIN(ConversationsFaultsTest)
#include "tst_faults_conversations.moc"
