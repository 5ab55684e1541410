/*
 * Checks notifications at two levels: the Notifications functions over a fake that records its
 * calls, and DBusNotifier over real D-Bus connections. The notifier in use is state shared by the
 * whole process, so init installs a fresh fake before each test and cleanup takes it out again.
 * The calls are coroutines that run at once up to their first wait; QCoro::waitFor then turns the
 * event loop until they end. Failures that a test expects go through failsWithNotifierError. Tests
 * that need the desktop's service or a bus daemon are skipped where it cannot run.
 */
#include "platform/dbus_notifier.h"
#include "platform/notifier.h"
#include "platform/notifier_error.h"
#include "services/notifications.h"

#include <QCoroSignal>
#include <QCoroTask>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <tuple>

namespace {

// Serves both as the bus name of the service and as the name of its interface.
const QString notificationService = QStringLiteral("org.freedesktop.Notifications");
const QString notificationPath = QStringLiteral("/org/freedesktop/Notifications");

using Shown = std::tuple<QString, QString, qint64>;
using Texts = QList<std::pair<QString, QString>>;

// The fields are the server, the account and the conversation's id, in that order.
const NotifiedConversation anaInAccount1{QStringLiteral("server-a"), 1, 7};

// A notifier that records what reaches it and fails or holds its set-up on demand.
class FakeNotifier : public Notifier {
    Q_OBJECT

public:
    // Counted on entry, so a set-up that is held or fails counts too.
    int setUps = 0;
    // Counts only the calls that succeed; one refused through failAll is left out.
    int closes = 0;
    int setUpFailures = 0; // how many of the next set-ups fail
    bool holdSetUp = false;
    // Affects show and closeAll but not setUp, which has its own setUpFailures.
    bool failAll = false;
    QList<Shown> shown; // title, body, the platform's key for the conversation

    // Leaves out the keys, for tests that care only about what the user reads.
    Texts texts() const {
        Texts all;
        for (const auto &[title, body, key] : shown)
            all.append({title, body});
        return all;
    }

    QCoro::Task<> setUp() override {
        ++setUps;
        // Suspends until the signal is emitted. An emission before this point is not remembered,
        // so a test must start the set-up first and release it afterwards.
        if (holdSetUp)
            co_await qCoro(this, &FakeNotifier::setUpReleased);
        // Decided after the hold, so a test can have callers waiting on a set-up that then fails.
        if (setUpFailures > 0) {
            --setUpFailures;
            throw NotifierError(QStringLiteral("set-up refused"));
        }
    }

    QCoro::Task<> show(QString title, QString body, qint64 conversationId) override {
        if (failAll)
            throw NotifierError(QStringLiteral("show refused"));
        shown.append({title, body, conversationId});
        // Makes this function a coroutine although it waits for nothing: the throw above is then
        // kept in the task and comes out where the task is awaited, not at the call.
        co_return;
    }

    QCoro::Task<> closeAll() override {
        if (failAll)
            throw NotifierError(QStringLiteral("close refused"));
        ++closes;
        co_return;
    }

signals:
    void setUpReleased();
};

// Collects the ids the notification service reports as closed.
class ClosedIds : public QObject {
    Q_OBJECT

public:
    QSet<uint> ids;

public slots:
    // The parameter types must match the NotificationClosed signal, because the connection is made
    // by signature text through SLOT.
    void record(uint id, uint /*reason*/) { ids.insert(id); }
};

// Owns the notification service's name but never answers a call.
class SilentService : public QDBusVirtualObject {
    Q_OBJECT

public:
    QString introspect(const QString &) const override { return {}; }
    // Returning true tells Qt that the message was dealt with, so Qt sends no error reply of its
    // own and the caller waits until its timeout.
    bool handleMessage(const QDBusMessage &, const QDBusConnection &) override { return true; }
};

// A D-Bus bus of our own that can start no services, so nothing owns the notification name
// unless a test claims it.
class PrivateBus {
public:
    PrivateBus() {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        // Each early return leaves the address empty, which the test takes as its cue to skip.
        if (daemon.isEmpty() || !m_dir.isValid())
            return;
        const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return;
        // The configuration names no service directories, so the daemon has nothing to start on
        // demand. With unix:dir the daemon picks the socket's name itself, which is why its
        // address has to be read from its output.
        file.write(QStringLiteral("<busconfig><type>session</type>"
                                  "<listen>unix:dir=%1</listen><auth>EXTERNAL</auth>"
                                  "<policy context=\"default\"><allow send_destination=\"*\"/>"
                                  "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy>"
                                  "</busconfig>")
                       .arg(m_dir.path())
                       .toUtf8());
        file.close();
        // Without --nofork the daemon could detach, and killing the QProcess would no longer reach
        // it.
        m_daemon.start(daemon, {QStringLiteral("--config-file=") + config,
                                QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        // The wait gives the daemon time to print its address; if nothing comes, the address stays
        // empty.
        if (m_daemon.waitForReadyRead())
            m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }

    ~PrivateBus() {
        m_daemon.kill();
        // The process must be gone before the members are destroyed, since the temporary directory
        // is deleted along with the socket in it.
        m_daemon.waitForFinished();
    }

    QString address() const { return m_address; }

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
};

// Why the desktop's notification service cannot run here, or nothing when it can.
const char *desktopServiceMissing() {
    if (!QDBusConnection::sessionBus().isConnected())
        return "no D-Bus session bus";
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return "no display for the notification service";
    return nullptr;
}

// QCoro's waitFor never returns when the task throws, so the error is caught inside.
QCoro::Task<bool> failsWithNotifierErrorTask(QCoro::Task<> task) {
    try {
        co_await std::move(task);
    } catch (const NotifierError &) {
        // Only this type is caught. Another exception would leave the task through the throw and
        // bring back the endless wait described above.
        co_return true;
    }
    co_return false;
}

bool failsWithNotifierError(QCoro::Task<> task) {
    return QCoro::waitFor(failsWithNotifierErrorTask(std::move(task)));
}

// The body is taken by value because the coroutine may still be suspended when the caller's
// temporary is gone. The notifier is only referred to, so it must outlive the task.
QCoro::Task<uint> showAndReadId(DBusNotifier &notifier, QString body, qint64 conversationId) {
    co_await notifier.show(QStringLiteral("Ana"), body, conversationId);
    // Read after show has ended, when the service's reply with the id has been handled.
    co_return notifier.notificationId(conversationId);
}

} // namespace

class TestNotifications : public QObject {
    Q_OBJECT

private:
    // Kept here so that a test can steer the fake and read what reached it.
    std::shared_ptr<FakeNotifier> m_fake;

private slots:
    // Qt Test calls this before every row as well as every plain test, so the counters start at 0
    // each time.
    void init() {
        m_fake = std::make_shared<FakeNotifier>();
        Notifications::useNotifier(m_fake);
    }

    // Runs after a failed test too, so one test's fake does not stay in use for the next.
    void cleanup() { Notifications::resetNotifier(); }

    // Start-up runs init without waiting; an early message or a second init must neither set
    // the platform up twice nor get lost.
    void callsDuringSetUpWaitForIt_data() {
        QTest::addColumn<bool>("secondIsShowMessage");
        QTest::addColumn<bool>("setUpFails");
        QTest::addColumn<bool>("ready");
        QTest::newRow("second init") << false << false << true;
        QTest::newRow("showMessage") << true << false << true;
        // A message that waited for a set-up is shown even if that set-up fails; only the ready
        // state stays false.
        QTest::newRow("showMessage while set-up fails") << true << true << false;
    }

    void callsDuringSetUpWaitForIt() {
        QFETCH(bool, secondIsShowMessage);
        QFETCH(bool, setUpFails);
        m_fake->holdSetUp = true;
        m_fake->setUpFailures = setUpFails ? 1 : 0;

        // Both calls start while the set-up is held: the first suspends inside it, and the second
        // has to join it without starting another.
        QCoro::Task<> first = Notifications::init();
        QCoro::Task<> second = secondIsShowMessage
                                   ? Notifications::showMessage("Ana", "Olá 😀", anaInAccount1)
                                   : Notifications::init();
        // The message must not overtake the set-up.
        QVERIFY(m_fake->shown.isEmpty());
        emit m_fake->setUpReleased();
        QCoro::waitFor(second);
        QCoro::waitFor(first);

        // One set-up even in the failing row: a caller that waited shares the outcome and does not
        // try again by itself.
        QCOMPARE(m_fake->setUps, 1);
        QTEST(Notifications::isReady(), "ready");
        const Texts expected = secondIsShowMessage ? Texts{{"Ana", "Olá 😀"}} : Texts{};
        QCOMPARE(m_fake->texts(), expected);
    }

    void failedSetUpIsRetriedByShowMessage_data() {
        QTest::addColumn<int>("failures");
        QTest::addColumn<bool>("ready");
        // With 1 failure, init uses it up and the retry by showMessage succeeds. With 1000, both
        // attempts fail and the state never becomes ready.
        QTest::newRow("fails at start only") << 1 << true;
        QTest::newRow("keeps failing") << 1000 << false;
    }

    void failedSetUpIsRetriedByShowMessage() {
        QFETCH(int, failures);
        m_fake->setUpFailures = failures;

        // The set-up's failure must not come out of init, since waitFor would then not return.
        QCoro::waitFor(Notifications::init());
        QVERIFY(!Notifications::isReady());

        // An id of 0 stands for a message that belongs to no conversation.
        const NotifiedConversation noConversation{QStringLiteral("server-a"), 1, 0};
        QCoro::waitFor(Notifications::showMessage("Nova mensagem", "📎 Anexo", noConversation));
        // One attempt from init and one from showMessage, in both rows.
        QCOMPARE(m_fake->setUps, 2);
        QTEST(Notifications::isReady(), "ready");
        // The text reaches the platform even when the retry fails as well.
        QCOMPARE(m_fake->texts(), (Texts{{"Nova mensagem", "📎 Anexo"}}));
    }

    void clearReachesThePlatformWithoutSetUp() {
        QCoro::waitFor(Notifications::clear());
        QCOMPARE(m_fake->closes, 1);
        QCOMPARE(m_fake->setUps, 0);
    }

    void platformFailuresReachTheCaller() {
        // Set-up still works with this flag, so the errors come from show and closeAll. Unlike a
        // failed set-up, these must reach the caller.
        m_fake->failAll = true;
        QVERIFY(failsWithNotifierError(Notifications::showMessage("Ana", "Olá", anaInAccount1)));
        QVERIFY(failsWithNotifierError(Notifications::clear()));
    }

    // The conversation list connects once, whichever notifier is in use then or later.
    void clicksReachListenersConnectedBeforeTheNotifier() {
        // Takes out the fake that init installed, so the spy connects while no test notifier is in
        // use.
        Notifications::resetNotifier();
        QSignalSpy clicks(Notifications::events(), &NotificationsEvents::activated);
        const auto replaced = m_fake;
        Notifications::useNotifier(std::make_shared<FakeNotifier>());
        Notifications::useNotifier(m_fake = std::make_shared<FakeNotifier>());

        // The id is 2^32 + 5: cut to 32 bits anywhere on the way, it would come back as 5.
        const NotifiedConversation big{QStringLiteral("server-a"), 1, 4'294'967'301};
        QCoro::waitFor(Notifications::showMessage("Ana", "Olá", big));
        const qint64 key = std::get<2>(m_fake->shown.first());
        // A click from a notifier no longer in use must be ignored; if it were passed on, the
        // count below would be 2.
        emit replaced->activated(key);
        emit m_fake->activated(key);
        QCOMPARE(clicks.size(), 1);
        QCOMPARE(clicks.first().first().value<NotifiedConversation>(), big);
    }

    // Conversation ids repeat across accounts and servers: each notification keeps its own
    // server and account, to the click, and a newer message of one conversation takes the
    // older one's place only within its account.
    void clicksReportTheServerAndAccountOfTheMessage() {
        QSignalSpy clicks(Notifications::events(), &NotificationsEvents::activated);
        // Conversation 7 appears under three different origins, and the fourth entry repeats the
        // first.
        const QList<NotifiedConversation> origins{
            anaInAccount1,
            {QStringLiteral("server-a"), 2, 7},
            {QStringLiteral("server-b"), 1, 7},
            anaInAccount1,
        };
        for (const NotifiedConversation &origin : origins)
            QCoro::waitFor(Notifications::showMessage("Ana", "Olá", origin));
        QList<qint64> keys;
        for (const Shown &shown : std::as_const(m_fake->shown))
            keys.append(std::get<2>(shown));
        QCOMPARE(keys.size(), 4);
        // An equal key is what lets the platform replace the older notification; the other two
        // origins need keys of their own, so four messages give three distinct keys.
        QCOMPARE(keys[3], keys[0]);
        QCOMPARE(QSet<qint64>(keys.cbegin(), keys.cend()).size(), 3);

        // Three clicks are enough, as the fourth key is the first one again.
        for (int i = 0; i < 3; ++i)
            emit m_fake->activated(keys[i]);
        emit m_fake->activated(-5); // of no notification of ours
        QCOMPARE(clicks.size(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(clicks[i].first().value<NotifiedConversation>(), origins[i]);
    }

    // Against the desktop's notification service (dunst under the project's test command).
    void dbusServiceShowsReplacesAndCloses() {
        if (const char *missing = desktopServiceMissing())
            QSKIP(missing);
        QDBusConnection bus = QDBusConnection::sessionBus();
        DBusNotifier notifier(bus);
        ClosedIds closed;
        // Connected before anything is shown, so that no closing is missed.
        QVERIFY(bus.connect(notificationService, notificationPath, notificationService,
                            QStringLiteral("NotificationClosed"), &closed,
                            SLOT(record(uint, uint))));
        QCoro::waitFor(notifier.setUp());

        // The second is sent before the first has its id, and must still replace it.
        QCoro::Task<uint> first = showAndReadId(notifier, QStringLiteral("primeira"), 1);
        QCoro::Task<uint> second = showAndReadId(notifier, QStringLiteral("<b>R&D</b>"), 1);
        const uint firstId = QCoro::waitFor(first);
        const uint secondId = QCoro::waitFor(second);
        const uint otherId = QCoro::waitFor(showAndReadId(notifier, QStringLiteral("outra"), 2));
        QVERIFY(firstId != 0);
        // The service gives a replacement the id of the notification it replaces, so equal ids
        // prove that the second took the first one's place.
        QCOMPARE(secondId, firstId);
        QVERIFY(otherId != 0 && otherId != firstId);

        QCoro::waitFor(notifier.closeAll());
        // After closing, the notifier forgets its ids and answers 0.
        QCOMPARE(notifier.notificationId(1), 0u);
        // The closing signals arrive through the event loop after closeAll, hence the retrying
        // comparison. Two ids are expected for three messages, because one was replaced.
        QTRY_COMPARE(closed.ids, (QSet<uint>{firstId, otherId}));
    }

    // Clicks are made through dunst's own control interface, the one `dunstctl action` uses.
    void dbusClickReportsTheConversation() {
        if (const char *missing = desktopServiceMissing())
            QSKIP(missing);
        QDBusConnection bus = QDBusConnection::sessionBus();
        DBusNotifier notifier(bus);
        QSignalSpy clicks(&notifier, &Notifier::activated);
        QCoro::waitFor(notifier.setUp());
        // Again an id above 32 bits, which has to survive the trip through the service and back.
        QCoro::waitFor(notifier.show("Ana", "Olá", 4'294'967'301));

        QDBusMessage click = QDBusMessage::createMethodCall(notificationService, notificationPath,
                                                            QStringLiteral("org.dunstproject.cmd0"),
                                                            QStringLiteral("NotificationAction"));
        click << 0u; // the topmost notification, the only one
        // This call blocks without running the event loop, so the click itself is delivered only
        // in the wait below.
        const QDBusMessage reply = bus.call(click);
        // Another service does not know this interface and answers with an error, which says
        // nothing about the notifier, so the test is skipped.
        if (reply.type() != QDBusMessage::ReplyMessage)
            QSKIP("the notification service is not dunst");
        QVERIFY(clicks.wait());
        QCOMPARE(clicks.first(), QVariantList{qint64(4'294'967'301)});
        // Leaves no test notification on the desktop.
        QCoro::waitFor(notifier.closeAll());
    }

    void dbusWithoutServiceFailsQuickly_data() {
        QTest::addColumn<QString>("setting");
        QTest::newRow("no bus") << "no bus";
        QTest::newRow("bus without the service") << "no service";
        QTest::newRow("service that never answers") << "silent";
    }

    void dbusWithoutServiceFailsQuickly() {
        QFETCH(QString, setting);
        PrivateBus privateBus;
        // No socket exists at this path, so connecting fails at once and the row needs no daemon.
        const QString address = setting == "no bus" ? QStringLiteral("unix:path=/nonexistent/bus")
                                                    : privateBus.address();
        if (address.isEmpty())
            QSKIP("dbus-daemon cannot run here");
        // Two connections make the client and the service separate peers on the bus.
        QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("client"));
        QDBusConnection owner = QDBusConnection::connectToBus(address, QStringLiteral("owner"));
        SilentService silent;
        // In the other rows the name stays without an owner, and the private bus cannot start one.
        if (setting == "silent") {
            QVERIFY(owner.registerService(notificationService));
            QVERIFY(owner.registerVirtualObject(notificationPath, &silent));
        }

        {
            // The short timeout bounds the wait in the silent row, where no reply ever comes.
            DBusNotifier notifier(bus, std::chrono::milliseconds(200));
            QVERIFY(failsWithNotifierError(notifier.setUp()));
            // A failed set-up does not stop show from trying, and it must report its own failure.
            QVERIFY(failsWithNotifierError(notifier.show("Ana", "Olá", 7)));
            QCoro::waitFor(notifier.closeAll()); // nothing was shown, so nothing to refuse
        }
        // Connections are kept by name for the whole process: without this, the next row would get
        // the old connection back in place of one to its own bus. The block above ends first, so
        // the notifier is destroyed while its connection is still open.
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        QDBusConnection::disconnectFromBus(QStringLiteral("owner"));
    }
};

// No window system is needed for this main; its QCoreApplication provides the event loop that the
// coroutines and D-Bus signals depend on.
QTEST_GUILESS_MAIN(TestNotifications)
#include "tst_notifications.moc"
