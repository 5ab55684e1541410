#include "common/await_task.h"
#include "platform/memory_preferences.h"
#include "platform/memory_secure_store.h"
#include "screens/chat/chat_composer.h"
#include "screens/chat/chat_screen.h"
#include "screens/chat/chat_window.h"
#include "screens/chat/composer/composer_field.h"
#include "screens/conversations/chat_pane.h"
#include "screens/conversations/conversation_tab.h"
#include "screens/conversations/conversations_app_bar.h"
#include "screens/conversations/conversations_screen.h"
#include "screens/conversations/quick_switcher.h"
#include "screens/conversations_opener.h"
#include "screens/standin_record.h"
#include "services/draft_store.h"
#include "services/notifications.h"
#include "services/storage.h"
#include "session/account_session.h"
#include "session/outbox.h"
#include "session/outbox_file.h"
#include "shell/keep_running_tray.h"
#include "shell/start_up.h"
#include "standin_cable.h"
#include "standin_server.h"
#include "ui/navigator.h"
#include "ui/shortcut_table.h"
#include "ui/system_tray.h"
#include "widgets/conversation_list_model.h"

#include <QAction>
#include <QDir>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

// The app as a returning agent starts it: a server stored, its account the last one used, the
// window last left wide. Nothing is built by hand; the real start-up reads it all.
class StartUpTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void aReturningAgentGetsTheWholeWorkspace();
    void closingTheMainWindowEndsTheSession();
    void keptInTheTrayClosingOnlyHides();
    void aReplyLeftUnsentGoesOnceAfterARestart();

private:
    // Starts the app in the window and pops the first conversation's chat out once the list is
    // live; the chat, or null.
    ChatScreen *startAndPopOut(QWidget *window);

    std::unique_ptr<StandinServer> m_standin;
    std::shared_ptr<MemoryPreferences> m_preferences;
    std::unique_ptr<QTemporaryDir> m_drafts;
    ServerConfig m_record;
};

void StartUpTest::init() {
    m_standin = std::make_unique<StandinServer>();
    QVERIFY(m_standin->listen());
    m_preferences = std::make_shared<MemoryPreferences>();
    Storage::useBackends(std::make_shared<MemorySecureStore>(), m_preferences);
    Notifications::useNotifier(std::make_shared<SilentNotifier>());
    m_drafts = std::make_unique<QTemporaryDir>();
    DraftStore::setFolder(m_drafts->path());
    m_record = standinRecord(*m_standin);
    TestAwait::await(Storage::upsertServer(m_record));
    TestAwait::await(Storage::setLast(m_record.id, m_record.accounts.first().id));
    const std::pair<const char *, double> bounds[] = {
        {"win_l", 0.0}, {"win_t", 0.0}, {"win_w", 1280.0}, {"win_h", 800.0}};
    for (const auto &[key, value] : bounds)
        m_preferences->setValue(QString::fromLatin1(key), value);
}

void StartUpTest::cleanup() {
    SystemTray::setAvailableForTests(std::nullopt);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Notifications::resetNotifier();
    Storage::resetBackends();
    m_standin.reset();
}

ChatScreen *StartUpTest::startAndPopOut(QWidget *window) {
    StartUp::run(window);
    ConversationsScreen *list = nullptr;
    if (!QTest::qWaitFor([&] {
            return Navigator::current() &&
                   (list = qobject_cast<ConversationsScreen *>(Navigator::current()->top())) &&
                   list->isLive();
        }))
        return nullptr;
    list->openConversation(list->tab(0)->model()->idAt(0));
    if (!QTest::qWaitFor([list] { return list->chatPane()->chat(); }))
        return nullptr;
    ChatScreen *chat = list->chatPane()->chat();
    chat->popOut();
    return ChatWindow::find(m_record.id, m_record.accounts.first().id, chat->conversationId())
               ? chat
               : nullptr;
}

// Two panes from the first frame, and the window's shortcuts (Ctrl+K, the tab keys) work
// before the agent has gone anywhere.
void StartUpTest::aReturningAgentGetsTheWholeWorkspace() {
    QWidget window;
    StartUp::run(&window);
    ConversationsScreen *list = nullptr;
    QTRY_VERIFY(Navigator::current() &&
                (list = qobject_cast<ConversationsScreen *>(Navigator::current()->top())));
    QCOMPARE(list->account().id, m_record.accounts.first().id);
    QTRY_VERIFY(list->tab(0)->model()->rowCount() > 0);
    QCOMPARE(window.width(), 1280);
    QVERIFY(list->isWide());
    QVERIFY(list->chatPane()->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(&window));

    using ShortcutTable::Action;
    const auto press = [&window](Action action) {
        const QKeyCombination keys = ShortcutTable::keys(action)[0];
        QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
        QTest::keyClick(focus, keys.key(), keys.keyboardModifiers());
    };
    press(Action::SecondTab);
    QCOMPARE(list->appBar()->tabBar()->currentIndex(), 1);
    press(Action::QuickSwitcher);
    QTRY_VERIFY(qobject_cast<QuickSwitcher *>(Navigator::current()->top()));
}

// With a chat popped out, closing the main window closes that window too, its draft on disk,
// and leaves no connection open: the agent is not shown online by an app nobody sees.
void StartUpTest::closingTheMainWindowEndsTheSession() {
    auto window = std::make_unique<QWidget>();
    ChatScreen *chat = startAndPopOut(window.get());
    QVERIFY(chat);
    const qint64 id = chat->conversationId();
    chat->composer()->field()->insertPlainText(QStringLiteral("responder amanhã"));
    QCOMPARE(m_standin->cable().openConnections().size(), 1);

    window->close();
    QVERIFY(!ChatWindow::find(m_record.id, m_record.accounts.first().id, id));
    QCOMPARE(DraftStore::load({m_record.id, m_record.accounts.first().id, id}).text,
             QStringLiteral("responder amanhã"));
    // Presence is refreshed over the cable: none open, none sent.
    QTRY_VERIFY(m_standin->cable().openConnections().isEmpty());
}

// "Manter em execução na bandeja" on: closing the window hides it and the account stays live,
// chat window and all; the tray's "Abrir" brings it back and its "Sair" ends everything.
void StartUpTest::keptInTheTrayClosingOnlyHides() {
    SystemTray::setAvailableForTests(true);
    TestAwait::await(Storage::setKeepInTray(true));
    QWidget window;
    ChatScreen *chat = startAndPopOut(&window);
    QVERIFY(chat);
    const qint64 id = chat->conversationId();
    auto *list = qobject_cast<ConversationsScreen *>(Navigator::current()->top());
    auto *tray = window.findChild<KeepRunningTray *>();
    QVERIFY(tray);
    QTRY_VERIFY(tray->keepsRunning());
    // One icon in the notification area, whatever else wants it.
    QCOMPARE(window.findChildren<QSystemTrayIcon *>().size(), 1);

    window.close();
    QVERIFY(!window.isVisible());
    QVERIFY(ChatWindow::find(m_record.id, m_record.accounts.first().id, id));
    QCOMPARE(Navigator::current()->top(), list);
    QCOMPARE(m_standin->cable().openConnections().size(), 1);
    // The agent's availability in the open account, from the icon's menu.
    const QList<QAction *> availability = tray->availabilityActions();
    QCOMPARE(availability.size(), 3);
    QCOMPARE(availability[1]->text(), QStringLiteral("Ocupado"));
    availability[1]->trigger();
    const auto availabilityBodies = [this] {
        QStringList bodies;
        for (const RecordedRequest &request : m_standin->requests())
            if (request.method == "POST" && request.path == "/api/v1/profile/availability")
                bodies << QString::fromUtf8(request.body);
        return bodies;
    };
    QTRY_COMPARE(availabilityBodies().size(), 1);
    QVERIFY(availabilityBodies().first().contains(QStringLiteral("\"availability\":\"busy\"")));
    tray->openAction()->trigger();
    QVERIFY(window.isVisible());

    window.close();
    tray->quitAction()->trigger();
    QVERIFY(!ChatWindow::find(m_record.id, m_record.accounts.first().id, id));
    QTRY_VERIFY(m_standin->cable().openConnections().isEmpty());
}

// Offline, the agent sends a reply from the chat beside the list, and the app is killed while it
// waits: its memory is gone, its outbox on disk as it stood. Started again from what is
// stored, the app sends that reply, once.
void StartUpTest::aReplyLeftUnsentGoesOnceAfterARestart() {
    const qint64 accountId = m_record.accounts.first().id;
    auto window = std::make_unique<QWidget>();
    StartUp::run(window.get());
    ConversationsScreen *list = nullptr;
    QTRY_VERIFY(Navigator::current() &&
                (list = qobject_cast<ConversationsScreen *>(Navigator::current()->top())) &&
                list->isLive());
    const qint64 id = list->tab(0)->model()->idAt(0);
    const QString messages =
        QStringLiteral("/api/v1/accounts/%1/conversations/%2/messages").arg(accountId).arg(id);
    RouteOverride offline;
    offline.drop = true;
    m_standin->overrideRoute("POST", messages, offline);
    list->openConversation(id);
    QTRY_VERIFY(list->chatPane()->chat());
    ComposerField *field = list->chatPane()->chat()->composer()->field();
    QTest::keyClicks(field, QStringLiteral("volto logo"));
    QTest::keyClick(field, Qt::Key_Return);
    std::shared_ptr<AccountSession> session =
        AccountSession::open(m_record, m_record.accounts.first());
    QTRY_COMPARE(session->outbox()->waitingCount(id), 1);
    const std::weak_ptr<AccountSession> killed = session;
    const auto repliesHeld = [&] {
        int count = 0;
        for (const QJsonObject &message : m_standin->data().account(accountId)->messages.value(id))
            count += message.value("content").toString() == QStringLiteral("volto logo");
        return count;
    };
    QCOMPARE(repliesHeld(), 0);

    const QDir folder(OutboxFile::folder());
    QCOMPARE(folder.entryList(QDir::Files).size(), 1);
    const QString file = folder.filePath(folder.entryList(QDir::Files).first());
    QFile left(file);
    QVERIFY(left.open(QIODevice::ReadOnly));
    const QByteArray asLeft = left.readAll();
    left.close();
    window.reset();
    session->outbox()->dropAll();
    session.reset();
    QTRY_VERIFY(killed.expired());
    QVERIFY(left.open(QIODevice::WriteOnly));
    left.write(asLeft);
    left.close();
    m_standin->clearOverrides();

    auto again = std::make_unique<QWidget>();
    StartUp::run(again.get());
    QTRY_COMPARE(repliesHeld(), 1);
    session = AccountSession::open(m_record, m_record.accounts.first());
    QTRY_COMPARE(session->outbox()->entries().size(), 0);
    QTest::qWait(300);
    QCOMPARE(repliesHeld(), 1);
}

QTEST_MAIN(StartUpTest)
#include "tst_start_up.moc"
