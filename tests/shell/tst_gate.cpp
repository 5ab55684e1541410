/*
 * Runs the gate, the page that decides what the app opens first, against in-memory stores and a
 * fake biometric prompt. Each test writes the stored servers, last selection and lock wish with
 * store(), sets how the fakes answer, then calls startGate(), which pushes the gate on the
 * navigator. The outcome is read from the gate's state while it stays on top, and from the
 * navigator's top screen once it gives way. The order matters: the stored data and the fakes'
 * behaviour must be in place before the gate starts.
 */
#include "common/await_task.h"
#include "models/server_config.h"
#include "platform/fake_biometric.h"
#include "platform/memory_preferences.h"
#include "platform/memory_secure_store.h"
#include "screens/conversations/conversations_screen.h"
#include "screens/servers/servers_screen.h"
#include "screens/standin_record.h"
#include "services/biometric.h"
#include "services/notifications.h"
#include "services/storage.h"
#include "shell/fingerprint_button.h"
#include "shell/gate.h"
#include "shell/lock_screen.h"
#include "standin_server.h"
#include "ui/load_error_view.h"
#include "ui/navigator.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Builds the record through fromJson, so accounts take the shape of JSON objects. For example,
// server("2", {21, 22}) gets the token "t-2" and the accounts "Conta 21" and "Conta 22".
ServerConfig server(const QString &id, QList<qint64> accountIds) {
    QJsonArray accounts;
    for (const qint64 accountId : accountIds)
        accounts.append(
            QJsonObject{{QStringLiteral("id"), accountId},
                        {QStringLiteral("name"), QStringLiteral("Conta %1").arg(accountId)},
                        {QStringLiteral("role"), QStringLiteral("agent")}});
    // A closed loopback port: the list that opens stays off the network.
    return ServerConfig::fromJson(
        QJsonObject{{QStringLiteral("id"), id},
                    {QStringLiteral("url"), QStringLiteral("http://127.0.0.1:9")},
                    {QStringLiteral("token"), QStringLiteral("t-") + id},
                    {QStringLiteral("accounts"), accounts}});
}

} // namespace

// Qt Test runs init() and cleanup() around every test function and every data row, so no row sees
// what another stored.
class GateTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensTheRightFirstScreen_data();
    void opensTheRightFirstScreen();
    void locksAndAsksAtOnceThenOpensOnlyWhenVerified();
    void aFailingStoreOffersToReadAgain_data();
    void aFailingStoreOffersToReadAgain();
    void nothingReachesTheServerWhileLocked();

private:
    void store(const QList<ServerConfig> &servers, std::optional<std::pair<QString, qint64>> last,
               bool biometric);
    Gate *startGate();

    std::shared_ptr<MemoryPreferences> m_preferences;
    std::shared_ptr<MemorySecureStore> m_secrets;
    // Not owned here: init() hands the fake to Biometric and keeps this pointer to steer it. It
    // must not be used after cleanup() replaces the backend.
    FakeBiometric *m_biometric = nullptr;
    // Owned by the test and deleted in cleanup(). A test that deletes it earlier must set it to
    // null.
    QWidget *m_window = nullptr;
    Navigator *m_navigator = nullptr;
};

void GateTest::init() {
    m_preferences = std::make_shared<MemoryPreferences>();
    m_secrets = std::make_shared<MemorySecureStore>();
    Storage::useBackends(m_secrets, m_preferences);
    auto biometric = std::make_unique<FakeBiometric>();
    // The pointer is taken before the move, which leaves the local unique_ptr empty.
    m_biometric = biometric.get();
    Biometric::setBackend(std::move(biometric));

    m_window = new QWidget;
    auto *layout = new QVBoxLayout(m_window);
    m_navigator = new Navigator(m_window);
    layout->addWidget(m_navigator);
    Navigator::setCurrent(m_navigator);
    m_window->resize(480, 700);
    m_window->show();
}

// The window goes first, and deferred deletions are run next, so its screens end while the
// biometric and storage backends are still installed.
void GateTest::cleanup() {
    delete m_window;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Biometric::setBackend(nullptr);
    Storage::resetBackends();
}

// Waits for each write to finish, so the gate finds everything stored. Without a last selection
// nothing is written for it, and the fresh preferences from init() hold none. The biometric flag
// is the stored wish for a lock, not whether the device can verify.
void GateTest::store(const QList<ServerConfig> &servers,
                     std::optional<std::pair<QString, qint64>> last, bool biometric) {
    TestAwait::await(Storage::saveServers(servers));
    if (last)
        TestAwait::await(Storage::setLast(last->first, last->second));
    TestAwait::await(Storage::setBiometric(biometric));
}

// The pointer serves while the gate is on top; after it gives way, tests look at the navigator
// instead.
Gate *GateTest::startGate() {
    auto *gate = new Gate(m_navigator);
    m_navigator->push(gate);
    return gate;
}

void GateTest::opensTheRightFirstScreen_data() {
    QTest::addColumn<QList<ServerConfig>>("servers");
    QTest::addColumn<QString>("lastServer");
    QTest::addColumn<qint64>("lastAccount");
    QTest::addColumn<bool>("biometricAvailable");
    QTest::addColumn<qint64>("openedAccount"); // 0: the servers screen
    QTest::addColumn<int>("readTurns");        // 0: the secure store answers at once

    // Account 22 exists only on server 2, which lets the rows below pair a known account with the
    // wrong server.
    const QList<ServerConfig> two = {server(QStringLiteral("1"), {11}),
                                     server(QStringLiteral("2"), {21, 22})};
    // The only row with biometrics available: even so, with no server stored, no prompt may
    // appear.
    QTest::newRow("no servers, lock wanted")
        << QList<ServerConfig>() << QString() << qint64(0) << true << qint64(0) << 1;
    QTest::newRow("no last selection") << two << QString() << qint64(0) << false << qint64(0) << 1;
    QTest::newRow("valid last selection")
        << two << QStringLiteral("2") << qint64(22) << false << qint64(22) << 1;
    QTest::newRow("server removed")
        << two << QStringLiteral("9") << qint64(22) << false << qint64(0) << 1;
    // Server 1 exists but lists only account 11, so the pair 1 and 22 must fall back to the
    // servers screen.
    QTest::newRow("account no longer listed")
        << two << QStringLiteral("1") << qint64(22) << false << qint64(0) << 1;
    QTest::newRow("lock wanted, no biometrics")
        << two << QStringLiteral("1") << qint64(11) << false << qint64(11) << 1;
    QTest::newRow("stores answer at once")
        << two << QStringLiteral("2") << qint64(22) << false << qint64(22) << 0;
    QTest::newRow("stores answer at once, no servers")
        << QList<ServerConfig>() << QString() << qint64(0) << false << qint64(0) << 0;
}

void GateTest::opensTheRightFirstScreen() {
    QFETCH(QList<ServerConfig>, servers);
    QFETCH(QString, lastServer);
    QFETCH(qint64, lastAccount);
    QFETCH(bool, biometricAvailable);
    QFETCH(qint64, openedAccount);
    QFETCH(int, readTurns);
    std::optional<std::pair<QString, qint64>> last;
    if (!lastServer.isEmpty())
        last = std::make_pair(lastServer, lastAccount);
    // The lock is wanted in every row; what varies is whether the device has biometrics.
    store(servers, last, true);
    m_biometric->enrolled = biometricAvailable;
    m_secrets->setReadTurns(readTurns);

    startGate();

    // Holds whether the gate gives way during the push or some event loop turns later.
    QTRY_VERIFY(!qobject_cast<Gate *>(m_navigator->top()));
    // A depth of 1 shows the gate was replaced, not covered: there is nothing to go back to.
    QCOMPARE(m_navigator->depth(), 1);
    QCOMPARE(m_biometric->count(FakeBiometric::Operation::Authenticate), 0);
    if (openedAccount == 0) {
        QVERIFY(qobject_cast<ServersScreen *>(m_navigator->top()));
    } else {
        auto *screen = qobject_cast<ConversationsScreen *>(m_navigator->top());
        QVERIFY(screen);
        QCOMPARE(screen->account().id, openedAccount);
        // The first screen stays put.
        QTest::keyClick(m_window, Qt::Key_Escape);
        QCOMPARE(m_navigator->top(), screen);
    }
}

void GateTest::locksAndAsksAtOnceThenOpensOnlyWhenVerified() {
    store({server(QStringLiteral("1"), {11})}, std::make_pair(QStringLiteral("1"), qint64(11)),
          true);
    // Keeps the prompt open until answerHeld(), so the locked state can be examined.
    m_biometric->holdVerification = true;

    Gate *gate = startGate();
    QTRY_COMPARE(gate->state(), Gate::State::Locked);
    QCOMPARE(m_biometric->count(FakeBiometric::Operation::Authenticate), 1);
    QCOMPARE(m_biometric->lastReason, QStringLiteral("Use sua digital para entrar no RUV CHAT"));
    // A tap while the prompt is open does not stack a second one.
    gate->lockScreen()->fingerprintButton()->click();
    QCOMPARE(m_biometric->count(FakeBiometric::Operation::Authenticate), 1);

    m_biometric->answerHeld(false); // cancelled
    // The second tap must wait for this: a tap during verification is ignored, as checked above.
    QTRY_VERIFY(!gate->isVerifying());
    QCOMPARE(gate->state(), Gate::State::Locked);
    QCOMPARE(m_navigator->top(), gate);

    gate->lockScreen()->fingerprintButton()->click();
    QCOMPARE(m_biometric->count(FakeBiometric::Operation::Authenticate), 2);
    m_biometric->answerHeld(true);
    QTRY_VERIFY(qobject_cast<ConversationsScreen *>(m_navigator->top()));
    QCOMPARE(m_navigator->depth(), 1);
}

// A read that failed may work again; a vault missing from the system will not until the app runs
// where one is, and the page says so.
void GateTest::aFailingStoreOffersToReadAgain_data() {
    QTest::addColumn<bool>("noVault");
    QTest::addColumn<QString>("detail");
    QTest::newRow("failed read") << false << QString();
    QTest::newRow("no vault") << true
                              << QStringLiteral(
                                     "O cofre de senhas do sistema não está disponível (Secret "
                                     "Service). Abra o RUV CHAT numa sessão de desktop com "
                                     "chaveiro (GNOME Keyring ou KWallet).");
}

void GateTest::aFailingStoreOffersToReadAgain() {
    QFETCH(bool, noVault);
    QFETCH(QString, detail);
    store({server(QStringLiteral("1"), {11})}, std::make_pair(QStringLiteral("1"), qint64(11)),
          false);
    // The fault is set only after store() has written, so it hits the gate's read.
    if (noVault)
        m_secrets->setUnavailable(true);
    else
        m_secrets->failAfter(0);

    Gate *gate = startGate();
    QTRY_COMPARE(gate->state(), Gate::State::Failed);
    auto *failure = gate->findChild<LoadErrorView *>();
    QVERIFY(failure && failure->isVisible());
    QCOMPARE(failure->findChild<QLabel *>(QStringLiteral("loadErrorMessage"))->text(),
             QStringLiteral("Não foi possível ler os servidores salvos."));
    QCOMPARE(failure->detail(), detail);

    // Clears both faults, whichever row set one. The same gate must then open the stored account
    // on retry.
    m_secrets->setUnavailable(false);
    m_secrets->stopFailing();
    failure->retryButton()->click();
    QTRY_VERIFY(qobject_cast<ConversationsScreen *>(m_navigator->top()));
}

// Behind the lock the stored account's list does not exist yet: no request, no cable, and a
// notification click opens nothing. Once verified, the list is the only screen.
void GateTest::nothingReachesTheServerWhileLocked() {
    StandinServer standin;
    QVERIFY(standin.listen());
    const ServerConfig record = standinRecord(standin);
    store({record}, std::make_pair(record.id, record.accounts.first().id), true);
    m_biometric->holdVerification = true;
    // Drops whatever was recorded before, so the later count of 0 covers only the time from the
    // gate's start.
    standin.clearRequests();

    Gate *gate = startGate();
    QTRY_COMPARE(gate->state(), Gate::State::Locked);
    // A conversation the server really holds, so the click is not ignored for an unknown id.
    const qint64 conversationId =
        standin.data().account(record.accounts.first().id)->conversations.first()["id"].toInteger();
    emit Notifications::events()->activated(
        NotifiedConversation{record.id, record.accounts.first().id, conversationId});
    // An absence cannot be polled for, so the test gives a stray request 300 ms to show up.
    QTest::qWait(300);
    QCOMPARE(standin.requests().size(), 0);
    QCOMPARE(m_navigator->depth(), 1);
    QCOMPARE(m_navigator->top(), gate);

    m_biometric->answerHeld(true);
    ConversationsScreen *screen = nullptr;
    // The assignment runs again at each poll, leaving the screen found last in the variable.
    QTRY_VERIFY((screen = qobject_cast<ConversationsScreen *>(m_navigator->top())));
    QCOMPARE(m_navigator->depth(), 1);
    QTRY_VERIFY(!standin.requests().isEmpty());
    QTest::keyClick(m_window, Qt::Key_Escape);
    QCOMPARE(m_navigator->top(), screen);
    delete m_window; // the list's requests end with it, before the server goes
    // cleanup() deletes m_window again, which does nothing on null.
    m_window = nullptr;
    // Delivers pending events while the local server still exists; it is destroyed on return,
    // before cleanup() runs.
    QCoreApplication::sendPostedEvents();
}

// The gate and its screens are widgets, so the test needs the full QApplication this macro
// creates.
QTEST_MAIN(GateTest)
#include "tst_gate.moc"
