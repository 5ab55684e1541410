#include "common/await_task.h"
#include "conversations_opener.h"
#include "fault_matrix.h"
#include "navigator_window.h"
#include "platform/memory_preferences.h"
#include "platform/memory_secure_store.h"
#include "screens/common/choice_row.h"
#include "screens/common/open_conversation.h"
#include "screens/conversations/conversation_tab.h"
#include "screens/conversations/conversations_drawer.h"
#include "screens/conversations/conversations_screen.h"
#include "screens/conversations/fila_bar.h"
#include "screens/conversations/selection_app_bar.h"
#include "services/notifications.h"
#include "services/storage.h"
#include "standin_record.h"
#include "theme.h"
#include "ui/refreshable_list.h"
#include "widgets/conversation_list_model.h"
#include "widgets/conversation_list_view.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <QTest>

using FaultMatrix::Fault;
using namespace std::chrono_literals;

namespace {

QAbstractButton *buttonNamed(QWidget *root, const QString &name) {
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>())
        if (button->isVisible() && (button->accessibleName() == name || button->text() == name))
            return button;
    return nullptr;
}

QList<QJsonObject> conversations(StandinServer &server) {
    return server.data().account(1)->conversations;
}

} // namespace

// Every request of the conversation list answered with each kind of failure: tabs stop
// their spinners and keep their rows, side data keeps its old value, the availability goes
// back, a bulk run ends, and no conversation changes on the stand-in.
class ConversationsFaultsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listRequests_data();
    void listRequests();

private:
    ConversationsScreen *open();
    bool settled(ConversationsScreen *screen) const;

    StandinServer m_server;
    std::unique_ptr<NavigatorWindow> m_window;
    ServerConfig m_record;
};

void ConversationsFaultsTest::initTestCase() {
    Theme::apply();
    QVERIFY(m_server.listen());
    Storage::useBackends(std::make_shared<MemorySecureStore>(),
                         std::make_shared<MemoryPreferences>());
    Notifications::useNotifier(std::make_shared<SilentNotifier>());
    m_record = standinRecord(m_server);
    TestAwait::await(Storage::upsertServer(m_record));
}

void ConversationsFaultsTest::init() {
    m_server.clearOverrides();
    OpenConversation::set(0);
    m_window = std::make_unique<NavigatorWindow>();
    m_server.clearRequests();
}

void ConversationsFaultsTest::cleanup() {
    m_window.reset();
}

ConversationsScreen *ConversationsFaultsTest::open() {
    ConversationsScreen::Tuning tuning;
    tuning.deadlines = FaultMatrix::shortDeadlines();
    tuning.reconnectDelay = 100ms;
    return openConversations(m_window->navigator, m_record, m_record.accounts.first(), tuning,
                             5000);
}

bool ConversationsFaultsTest::settled(ConversationsScreen *screen) const {
    for (int tab = 0; tab < 3; ++tab)
        if (screen->tab(tab)->isLoading() ||
            screen->tab(tab)->page() == ConversationTab::Page::Spinner)
            return false;
    return !FaultMatrix::spinning(m_window->window);
}

void ConversationsFaultsTest::listRequests_data() {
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
    QVERIFY(FaultMatrix::toastText(m_window->window).isEmpty());
    if (request == u"first load") {
        for (int tab = 0; tab < 3; ++tab)
            QCOMPARE(screen->tab(tab)->page(), ConversationTab::Page::Empty);
        QCOMPARE(conversations(m_server), before);
        return;
    }
    ConversationListModel *all = screen->tab(2)->model();
    const int rows = all->totalCount();
    QVERIFY(rows >= 2);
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
    } else if (request == u"set availability") {
        QTRY_COMPARE(screen->availability(), QStringLiteral("online"));
        FaultMatrix::inject(m_server, "POST", "/api/v1/profile/availability", Fault(fault));
        screen->openDrawer();
        auto *drawer = m_window->window->findChild<ConversationsDrawer *>();
        emit drawer->availabilityClicked();
        QAbstractButton *busy = nullptr;
        QTRY_VERIFY((busy = buttonNamed(m_window->window, QStringLiteral("Ocupado"))));
        busy->click();
        QTRY_COMPARE(screen->availability(), QStringLiteral("busy"));
        // The server did not take it, except when it said so with a 200 and a broken body.
        if (!bodyOnly)
            QTRY_COMPARE(screen->availability(), QStringLiteral("online"));
        QVERIFY(FaultMatrix::toastText(m_window->window).isEmpty());
    } else if (request == u"transfer targets") {
        // The targets cannot be listed: no sheet, and the selection stays.
        FaultMatrix::inject(m_server, "GET", account + "/agents", Fault(fault));
        const qint64 id = all->idAt(0);
        emit screen->tab(2)->view()->longPressed(id);
        QWidget *top = m_window->navigator->top();
        buttonNamed(screen->selectionAppBar(), QStringLiteral("Transferir"))->click();
        if (!bodyOnly) {
            QTest::qWait(600);
            QCOMPARE(m_window->navigator->top(), top);
            QCOMPARE(screen->selectedIds(), QList<qint64>{id});
        } else if (m_window->navigator->top() != top) {
            SheetProbe::dismiss(m_window->navigator);
        }
    } else if (request.startsWith(u"bulk")) {
        // A bulk run: one write per selected conversation.
        const QList<qint64> ids{all->idAt(0), all->idAt(1)};
        const QString write = request == u"bulk transfer" ? QStringLiteral("/%1/assignments")
                                                          : QStringLiteral("/%1/toggle_status");
        for (qint64 id : ids)
            FaultMatrix::inject(m_server, "POST", listPath + write.arg(id), Fault(fault));
        m_server.clearRequests();
        ConversationListView *view = screen->tab(2)->view();
        emit view->longPressed(ids[0]);
        emit view->tapped(ids[1]);
        QCOMPARE(screen->selectedIds(), ids);
        const QString button = request == u"bulk resolve"  ? QStringLiteral("Fechar (resolver)")
                               : request == u"bulk snooze" ? QStringLiteral("Adiar")
                                                           : QStringLiteral("Transferir");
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
        for (qint64 id : ids) {
            QCOMPARE(FaultMatrix::countOf(m_server, "POST", listPath + write.arg(id)), 1);
        }
    }
    QVERIFY(settled(screen));
    QCOMPARE(all->totalCount(), rows);
    QCOMPARE(conversations(m_server), before);
}

QTEST_MAIN(ConversationsFaultsTest)
#include "tst_faults_conversations.moc"
