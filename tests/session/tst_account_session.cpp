#include "screens/standin_record.h"
#include "services/chatwoot_cable.h"
#include "session/account_session.h"
#include "session/open_chats.h"
#include "standin_cable.h"
#include "standin_server.h"

#include <QPointer>
#include <QTest>

// The account session: one per account while anything holds it, with one cable whatever the
// number of holders, ended with the last of them; and its open chats.
class AccountSessionTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void oneSessionAndOneCablePerAccountWhileHeld();
    void openChatsAreSeenOnlyWhileShownAndAlive();

private:
    std::unique_ptr<StandinServer> m_standin;
    ServerConfig m_record;
};

void AccountSessionTest::init() {
    m_standin = std::make_unique<StandinServer>();
    QVERIFY(m_standin->listen());
    m_record = standinRecord(*m_standin);
}

void AccountSessionTest::cleanup() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_standin.reset();
}

void AccountSessionTest::oneSessionAndOneCablePerAccountWhileHeld() {
    const ChatAccount &first = m_record.accounts.first();
    std::shared_ptr<AccountSession> list = AccountSession::open(m_record, first);
    std::shared_ptr<AccountSession> window = AccountSession::open(m_record, first);
    QCOMPARE(window, list);
    QCOMPARE(AccountSession::owning(list->api()), list.get());
    QVERIFY(!AccountSession::owning(nullptr));
    ChatwootCable *cable = list->cable();
    QVERIFY(cable);
    QCOMPARE(window->cable(), cable);
    QTRY_VERIFY(cable->isConnected());
    QCOMPARE(m_standin->cable().connectionCount(), 1);

    // Another account of the server is a session of its own.
    ChatAccount other = first;
    other.id = first.id + 1;
    QVERIFY(AccountSession::open(m_record, other) != list);

    // Held by a write after every view let go, it still runs; the last hold ends it.
    std::shared_ptr<AccountSession> send = AccountSession::holdFor(list->api());
    QCOMPARE(send, list);
    QPointer<ChatwootApi> api = list->api();
    list.reset();
    window.reset();
    QVERIFY(api);
    QVERIFY(cable->isConnected());
    send.reset();
    QVERIFY(!api);
    QTRY_VERIFY(m_standin->cable().openConnections().isEmpty());
    QVERIFY(AccountSession::open(m_record, first)->api() != nullptr);
}

void AccountSessionTest::openChatsAreSeenOnlyWhileShownAndAlive() {
    std::shared_ptr<AccountSession> session =
        AccountSession::open(m_record, m_record.accounts.first());
    OpenChats *chats = session->openChats();
    auto first = std::make_unique<QObject>();
    chats->add(7, first.get());
    QCOMPARE(chats->find(7), first.get());
    QVERIFY(!chats->isSeen(7));
    chats->setSeen(7, true);
    QVERIFY(chats->isSeen(7));
    QVERIFY(!chats->isSeen(8));

    // A newer chat of the conversation stays when the older one goes.
    auto second = std::make_unique<QObject>();
    chats->add(7, second.get());
    first.reset();
    QCOMPARE(chats->find(7), second.get());
    second.reset();
    QVERIFY(!chats->find(7));
    QVERIFY(!chats->isSeen(7));
    QVERIFY(chats->all().isEmpty());
}

QTEST_MAIN(AccountSessionTest)
#include "tst_account_session.moc"
