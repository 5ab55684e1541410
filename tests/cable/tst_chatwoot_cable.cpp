#include "common/await_task.h"
#include "services/chatwoot_api.h"
#include "services/chatwoot_cable.h"
#include "standin_cable.h"
#include "standin_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <memory>

using namespace std::chrono_literals;

namespace {

// Quiet is derived from this: 6 × 100 ms = 600 ms, so an unwanted reconnect would have had several
// chances to show itself.
constexpr auto ReconnectDelay = 100ms;
// The QTRY macros return as soon as their condition holds, so a large value costs time only when a
// test fails.
constexpr int Patience = 20000; // ms; generous, this machine is shared
// What must not happen gets this long to happen anyway.
constexpr int Quiet = int(6 * ReconnectDelay.count()); // ms

// The watchdogs in the tests that trip them, and a ping interval well inside them: the server
// and the client share one event loop, so a stalled test process delays both.
constexpr auto Watchdog = 1000ms;
// Ten pings fit into one Watchdog, so a few late ones do not trip it.
constexpr auto PingInterval = 100ms;

// Carries neither an identifier nor an account id, so each confirmed cable on a shared socket
// delivers it, whatever its account.
constexpr auto Marker = R"({"message":{"event":"test.marker","data":{}}})";

// What one listener heard. The server's presence answers come on their own schedule, so they
// are left out.
class EventLog : public QObject {
public:
    // The log is the context object, so the connection ends with it. Tests declare the log after
    // its cable, which destroys the log first.
    explicit EventLog(ChatwootCable &cable) {
        connect(&cable, &ChatwootCable::eventReceived, this, [this](const CableEvent &event) {
            if (event.name != QLatin1String("presence.update"))
                events.append(event);
        });
    }
    QStringList names() const {
        QStringList names;
        for (const CableEvent &event : events)
            names.append(event.name);
        return names;
    }
    bool heardMarker() const { return names().contains(QLatin1String("test.marker")); }

    QList<CableEvent> events;
};

// A text as a JSON string, quotes included.
QString jsonString(const QString &text) {
    // The text is wrapped in an array and the brackets are cut off again: x becomes ["x"], mid(1)
    // drops the first bracket and chopped(1) the last, leaving "x" with its quotes and any escapes
    // inside.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1).chopped(1));
}

// The first argument of each emission in order, so {true, false} reads as connected once and then
// lost.
QList<bool> values(const QSignalSpy &spy) {
    QList<bool> values;
    for (const QList<QVariant> &arguments : spy)
        values.append(arguments.at(0).toBool());
    return values;
}

} // namespace

// QtTest runs init() before each test function and before each row of its _data function, so
// server state changed by one row does not reach the next.
class TstChatwootCable : public QObject {
    Q_OBJECT

private slots:
    void init();
    void subscribesWithTheIdentifierAsText();
    void confirmationKeepsPresenceFreshUntilTheConnectionIsLost();
    void presenceIsRefreshedWellBeforeItExpires();
    void rejectionEndsLiveWithoutResubscribing();
    void framesItCannotUseAreDropped_data();
    void framesItCannotUseAreDropped();
    void lossReconnectsOnceAfterTheDelay_data();
    void lossReconnectsOnceAfterTheDelay();
    void unreachableServerIsRetriedUntilItAccepts_data();
    void unreachableServerIsRetriedUntilItAccepts();
    void disposeStopsForGood_data();
    void disposeStopsForGood();
    void everyListenerReceivesEveryEvent();
    void restWritesReachTheCableOfTheirAccount();
    void accountsShareOneSocketAndARefusedOneLeavesTheOthersLive();
    void unansweredConnectionIsRetriedOnAFreshOne_data();
    void unansweredConnectionIsRetriedOnAFreshOne();
    void pingsKeepItLiveUntilTheServerFallsSilent();
    void oversizedMessageEndsTheConnection_data();
    void oversizedMessageEndsTheConnection();

private:
    // Dereferences m_server, so it must not be called while that is null, as it is for a while in
    // the "nothing listening" row.
    StandinCable &server() { return m_server->cable(); }
    QString address() const;
    QString pubsubToken() const;
    // The defaults last for seconds, which keeps presence refreshes and both watchdogs out of the
    // way in tests about something else. Tests of a timer pass their own short value.
    std::unique_ptr<ChatwootCable> cableFor(qint64 accountId,
                                            std::chrono::milliseconds presenceInterval = 20s,
                                            std::chrono::milliseconds silenceLimit = 10s,
                                            std::chrono::milliseconds confirmLimit = 10s);
    // Frames on a connection arrive in order: once a marker pushed behind them is delivered,
    // the client has handled everything before it.
    void settle(const EventLog &log);

    std::unique_ptr<StandinServer> m_server;
};

void TstChatwootCable::init() {
    m_server = std::make_unique<StandinServer>();
    QVERIFY(m_server->listen());
}

// The port is read when this is called. A client built earlier keeps the old address, so a
// replacement server has to listen on the same port to be found.
QString TstChatwootCable::address() const {
    return QStringLiteral("ws://127.0.0.1:%1/cable").arg(m_server->port());
}

QString TstChatwootCable::pubsubToken() const {
    return m_server->data().profile.value("pubsub_token").toString();
}

std::unique_ptr<ChatwootCable>
TstChatwootCable::cableFor(qint64 accountId, std::chrono::milliseconds presenceInterval,
                           std::chrono::milliseconds silenceLimit,
                           std::chrono::milliseconds confirmLimit) {
    // Token and agent id come from the server's profile at this moment. Changing "pubsub_token"
    // there later leaves the client with a token the server no longer takes, which several tests
    // use to get a subscription that is not confirmed.
    const qint64 agentId = m_server->data().profile.value("id").toInteger();
    return std::make_unique<ChatwootCable>(address(), pubsubToken(), accountId, agentId,
                                           ReconnectDelay, presenceInterval, silenceLimit,
                                           confirmLimit);
}

// Works once per log: events are never cleared, so a second call would find the first marker and
// return before its own had arrived.
void TstChatwootCable::settle(const EventLog &log) {
    server().pushText(Marker);
    QTRY_VERIFY_WITH_TIMEOUT(log.heardMarker(), Patience);
}

void TstChatwootCable::subscribesWithTheIdentifierAsText() {
    // Fixed values instead of the server's profile, so the expected frame can be written out in
    // full.
    ChatwootCable cable(address(), "pX3kQ9", 3, 9, ReconnectDelay, 20s);
    cable.connect();
    QTRY_COMPARE_WITH_TIMEOUT(server().framesFrom(1).size(), 1, Patience);
    // The identifier is JSON text inside a JSON string, hence the escaped quotes. The comparison
    // is on the exact text, so the order of the keys counts too.
    QCOMPARE(server().framesFrom(1).at(0),
             R"({"command":"subscribe","identifier":"{\"channel\":\"RoomChannel\",)"
             R"(\"pubsub_token\":\"pX3kQ9\",\"account_id\":3,\"user_id\":9}"})");
    QCOMPARE(cable.identifier(),
             R"({"channel":"RoomChannel","pubsub_token":"pX3kQ9","account_id":3,"user_id":9})");
}

void TstChatwootCable::confirmationKeepsPresenceFreshUntilTheConnectionIsLost() {
    // With a refresh every 150 ms the later ones arrive soon, and the Quiet wait at the end spans
    // four intervals.
    auto cable = cableFor(1, 150ms);
    EventLog log(*cable);
    QSignalSpy connected(cable.get(), &ChatwootCable::connectedChanged);
    cable->connect();
    QTRY_COMPARE_WITH_TIMEOUT(values(connected), QList<bool>{true}, Patience);

    // The refresh goes out at once, then every interval.
    QTRY_VERIFY_WITH_TIMEOUT(server().framesFrom(1).size() >= 2, Patience);
    // Like the identifier, data is a JSON object written as text. Frame 0 of the connection is the
    // subscription, so the first refresh is frame 1.
    const QString refresh = QStringLiteral(R"({"command":"message","identifier":%1,)"
                                           R"("data":"{\"action\":\"update_presence\"}"})")
                                .arg(jsonString(QString::fromUtf8(cable->identifier())));
    QCOMPARE(server().framesFrom(1).at(1), refresh);
    QTRY_VERIFY_WITH_TIMEOUT(server().presenceRefreshes() >= 3, Patience);
    QCOMPARE(server().framesFrom(1).last(), refresh);

    // A second confirmation changes nothing.
    server().pushText(QStringLiteral(R"({"identifier":"x","type":"confirm_subscription"})"));
    settle(log);
    // The marker came behind the second confirmation, so that one has been handled by now and
    // would have added another true.
    QCOMPARE(values(connected), QList<bool>{true});

    // A rotated token leaves the next subscription unconfirmed: nothing may refresh presence
    // on that connection.
    m_server->data().profile["pubsub_token"] = "rotated";
    // The token has to change before this: the client is back after about 100 ms, and with the old
    // token its new subscription would be confirmed.
    server().closeAll();
    QTRY_COMPARE_WITH_TIMEOUT(values(connected), (QList<bool>{true, false}), Patience);
    QTRY_COMPARE_WITH_TIMEOUT(server().framesFrom(2).size(), 1, Patience);
    QTest::qWait(Quiet);
    // The second connection carried the subscription, word for word the first one, and nothing
    // else.
    QCOMPARE(server().framesFrom(2), QStringList{server().framesFrom(1).first()});
}

// A refresh due exactly when the server forgets the agent loses the race whenever the machine
// or the network is a little slow; a quarter of the window is left for that.
void TstChatwootCable::presenceIsRefreshedWellBeforeItExpires() {
    QVERIFY(ChatwootCable::DefaultPresenceInterval <=
            ChatwootCable::ShortestPresenceExpiry * 3 / 4);
}

void TstChatwootCable::rejectionEndsLiveWithoutResubscribing() {
    // At 100 ms per refresh, a client that kept refreshing after the rejection would send about
    // six frames in one Quiet wait.
    auto cable = cableFor(1, 100ms);
    QSignalSpy connected(cable.get(), &ChatwootCable::connectedChanged);
    cable->connect();
    QTRY_COMPARE_WITH_TIMEOUT(values(connected), QList<bool>{true}, Patience);

    // The rejection names the cable's own identifier, since on a shared socket that is what tells
    // whose subscription has ended.
    server().pushText(QStringLiteral(R"({"identifier":%1,"type":"reject_subscription"})")
                          .arg(jsonString(QString::fromUtf8(cable->identifier()))));
    QTRY_COMPARE_WITH_TIMEOUT(values(connected), (QList<bool>{true, false}), Patience);
    QTest::qWait(Quiet); // for what the client sent before the rejection to arrive
    const QStringList sent = server().framesFrom(1);
    QTest::qWait(Quiet);
    QCOMPARE(server().framesFrom(1), sent); // presence is no longer refreshed
    QCOMPARE(sent.count(sent.first()), 1);  // and the subscription not tried again
    // A rejection ends the subscription, not the socket; a reconnect would have made this 2.
    QCOMPARE(server().connectionCount(), 1);
    QCOMPARE(values(connected), (QList<bool>{true, false}));
}

void TstChatwootCable::framesItCannotUseAreDropped_data() {
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<bool>("binary");
    QTest::addColumn<bool>("delivered"); // as "conversation.updated"
    QTest::addColumn<QJsonObject>("data");

    // Adds a row whose frame must produce no event. The data column stays empty because the test
    // reads it only for delivered frames.
    const auto dropped = [](const char *name, const char *frame, bool binary = false) {
        QTest::newRow(name) << QByteArray(frame) << binary << false << QJsonObject();
    };
    dropped("ping", R"({"type":"ping","message":1718000123})");
    dropped("welcome", R"({"type":"welcome"})");
    dropped("not JSON", R"({"message": {)");
    dropped("a JSON array", R"([{"message":{"event":"conversation.updated"}}])");
    // The same JSON is delivered as text in the "no data" row below, so here the frame type alone
    // decides.
    dropped("binary frame", R"({"message":{"event":"conversation.updated"}})", true);
    dropped("message not an object", R"({"message":"conversation.updated"})");
    // Data of a wrong type drops the event, while missing or null data counts as an empty object,
    // as the first two delivered rows show.
    dropped("data not an object", R"({"message":{"event":"conversation.updated","data":[1]}})");
    dropped("empty event name", R"({"message":{"event":"","data":{"id":4}}})");
    dropped("no event name", R"({"message":{"data":{"id":4}}})");
    dropped("another account",
            R"({"message":{"event":"conversation.updated","data":{"account_id":2}}})");
    // The test's cable belongs to account 1. An account id sent as text has to be recognised as
    // well, or "2" would pass for an event without an account.
    dropped("another account, id as text",
            R"({"message":{"event":"conversation.updated","data":{"account_id":"2"}}})");
    // The socket is shared by the subscriptions of all the agent's accounts, and the server
    // sends each event to every one of them: a frame for another subscription would be a copy.
    dropped("another subscription",
            R"({"identifier":"x","message":{"event":"conversation.updated","data":{"id":4}}})");

    const auto delivered = [](const char *name, const char *frame, const QJsonObject &data) {
        QTest::newRow(name) << QByteArray(frame) << false << true << data;
    };
    delivered("no data", R"({"message":{"event":"conversation.updated"}})", {});
    delivered("null data", R"({"message":{"event":"conversation.updated","data":null}})", {});
    delivered("no account id", R"({"message":{"event":"conversation.updated","data":{"id":4}}})",
              {{"id", 4}});
    delivered("this account",
              R"({"message":{"event":"conversation.updated","data":{"account_id":1,"id":4}}})",
              {{"account_id", 1}, {"id", 4}});
}

void TstChatwootCable::framesItCannotUseAreDropped() {
    QFETCH(QByteArray, frame);
    QFETCH(bool, binary);
    QFETCH(bool, delivered);
    QFETCH(QJsonObject, data);

    auto cable = cableFor(1);
    EventLog log(*cable);
    cable->connect();
    // The frame is pushed only after the confirmation, so a drop can be put down to the frame and
    // not to a subscription still pending.
    QTRY_VERIFY_WITH_TIMEOUT(cable->isConnected(), Patience);

    if (binary)
        server().pushBinary(frame);
    else
        server().pushText(QString::fromUtf8(frame));
    settle(log);

    if (delivered) {
        QCOMPARE(log.names(), (QStringList{"conversation.updated", "test.marker"}));
        QCOMPARE(log.events.first().data, data);
    } else {
        // The marker was sent behind the frame, so its arrival alone shows that the frame was
        // dropped, with no timed wait.
        QCOMPARE(log.names(), QStringList{"test.marker"});
    }
    // An unusable frame costs only itself: the connection has to survive it.
    QVERIFY(cable->isConnected());
}

void TstChatwootCable::lossReconnectsOnceAfterTheDelay_data() {
    QTest::addColumn<bool>("withError");
    QTest::newRow("closed by the server") << false;
    // The client hears an error and the end of the stream for the same connection.
    QTest::newRow("connection dropped") << true;
}

void TstChatwootCable::lossReconnectsOnceAfterTheDelay() {
    QFETCH(bool, withError);

    auto cable = cableFor(1);
    QSignalSpy connected(cable.get(), &ChatwootCable::connectedChanged);
    cable->connect();
    QTRY_COMPARE_WITH_TIMEOUT(values(connected), QList<bool>{true}, Patience);

    if (withError)
        server().abortAll();
    else
        server().closeAll();
    // The whole history is compared, so the loss has to be reported exactly once even when an
    // error and a disconnect arrive together.
    QTRY_COMPARE_WITH_TIMEOUT(values(connected), (QList<bool>{true, false, true}), Patience);
    QCOMPARE(server().framesFrom(2).first(), server().framesFrom(1).first());

    QTest::qWait(Quiet);
    // If the error and the end of the stream each started a reconnect, a third connection would
    // show up during the Quiet wait.
    QCOMPARE(server().connectionCount(), 2);
    // Connections are numbered from 1, so the list {2} means that the first is gone and only its
    // successor is open.
    QCOMPARE(server().openConnections(), QList<int>{2});
    QCOMPARE(values(connected), (QList<bool>{true, false, true}));
}

void TstChatwootCable::unreachableServerIsRetriedUntilItAccepts_data() {
    QTest::addColumn<bool>("listening");
    QTest::newRow("upgrade refused") << true;
    // The connection itself fails, before any handshake.
    QTest::newRow("nothing listening") << false;
}

void TstChatwootCable::unreachableServerIsRetriedUntilItAccepts() {
    QFETCH(bool, listening);

    // Read before the server may be destroyed below. The cable's address contains this port, so
    // the new server must listen on it again.
    const quint16 port = m_server->port();
    auto cable = cableFor(1);
    if (listening)
        server().setRefusing(true);
    else
        m_server.reset();
    QSignalSpy connected(cable.get(), &ChatwootCable::connectedChanged);
    cable->connect();
    if (listening) {
        // Three refusals show that a failed retry leads to another one, not just that the first
        // failure does.
        QTRY_VERIFY_WITH_TIMEOUT(server().refusedCount() >= 3, Patience);
        QCOMPARE(server().connectionCount(), 0);
        server().setRefusing(false);
    } else {
        // With no server there is nothing to count the attempts, so the client is simply given
        // time to fail a few times.
        QTest::qWait(Quiet);
        m_server = std::make_unique<StandinServer>();
        QVERIFY(m_server->listen(port));
    }
    // Failed attempts must not emit false, because the cable has not been connected yet.
    QVERIFY(connected.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(values(connected), QList<bool>{true}, Patience);
    QCOMPARE(server().connectionCount(), 1);
}

enum class DisposeWhen { Connecting, Live, WaitingToReconnect };
// Lets QtTest store the enum in a data column and QFETCH read it back.
Q_DECLARE_METATYPE(DisposeWhen)

void TstChatwootCable::disposeStopsForGood_data() {
    QTest::addColumn<DisposeWhen>("when");
    QTest::newRow("connecting") << DisposeWhen::Connecting;
    // From a listener, while a second event may already be queued.
    QTest::newRow("live") << DisposeWhen::Live;
    QTest::newRow("waiting to reconnect") << DisposeWhen::WaitingToReconnect;
}

// Disposes the cable in one of three states, then checks the same end for each: finished exactly
// once, no open socket, no new connection and no further signal.
void TstChatwootCable::disposeStopsForGood() {
    QFETCH(DisposeWhen, when);

    auto cable = cableFor(1);
    EventLog log(*cable);
    QSignalSpy connected(cable.get(), &ChatwootCable::connectedChanged);
    QSignalSpy finished(cable.get(), &ChatwootCable::finished);
    cable->connect();
    if (when == DisposeWhen::Connecting) {
        // No event loop has run since connect(), so the attempt is still under way. A connection
        // completing later would raise the count compared below.
        cable->dispose();
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(cable->isConnected(), Patience);
    }
    if (when == DisposeWhen::Live) {
        // The log was connected before this listener, so it records "first" before dispose() runs,
        // and it would also record a "second" delivered afterwards.
        connect(cable.get(), &ChatwootCable::eventReceived, cable.get(),
                [&cable](const CableEvent &event) {
                    if (event.name == QLatin1String("first"))
                        cable->dispose();
                });
        // Two frames that the client may well read in one go.
        server().pushText(R"({"message":{"event":"first"}})");
        server().pushText(R"({"message":{"event":"second"}})");
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, Patience);
    }
    if (when == DisposeWhen::WaitingToReconnect) {
        // Refusing has to start before the connections are closed, otherwise the first retry could
        // succeed. One refusal counted means the client is between attempts, and once refusing is
        // lifted a retry after dispose() would get through and be noticed.
        server().setRefusing(true);
        server().closeAll();
        QTRY_VERIFY_WITH_TIMEOUT(server().refusedCount() >= 1, Patience);
        cable->dispose();
        server().setRefusing(false);
    }
    // Snapshots taken after dispose(): the checks behind the Quiet wait require that neither
    // number has grown.
    const int connections = server().connectionCount();
    const qsizetype changes = connected.size();

    // Only the live case waited for this signal. In the other two dispose() was called just above,
    // so it has to emit finished before it returns.
    QCOMPARE(finished.size(), 1);
    QVERIFY(!cable->isConnected());
    QTRY_VERIFY_WITH_TIMEOUT(server().openConnections().isEmpty(), Patience);
    QTest::qWait(Quiet);
    QCOMPARE(server().connectionCount(), connections);
    QCOMPARE(connected.size(), changes);
    QCOMPARE(finished.size(), 1);
    QVERIFY(!log.names().contains(QLatin1String("second")));
}

void TstChatwootCable::everyListenerReceivesEveryEvent() {
    auto cable = cableFor(1);
    EventLog first(*cable);
    EventLog second(*cable);
    cable->connect();
    QTRY_VERIFY_WITH_TIMEOUT(cable->isConnected(), Patience);

    for (int id = 1; id <= 3; ++id)
        server().broadcast("message.created", {{"account_id", 1}, {"id", id}});
    // Waiting for the second log is enough: slots run in the order they were connected, so the
    // first log already has the event when the second gets it.
    QTRY_COMPARE_WITH_TIMEOUT(second.events.size(), 3, Patience);
    for (const EventLog *log : {&first, &second}) {
        QCOMPARE(log->events.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(log->events.at(i).name, "message.created");
            QCOMPARE(log->events.at(i).data.value("id").toInt(), i + 1);
        }
    }
}

// The server sends every account's events on the agent's one stream; each account's cable keeps
// its own.
void TstChatwootCable::restWritesReachTheCableOfTheirAccount() {
    auto firstAccount = cableFor(1);
    auto secondAccount = cableFor(2);
    EventLog first(*firstAccount);
    EventLog second(*secondAccount);
    firstAccount->connect();
    secondAccount->connect();
    QTRY_VERIFY_WITH_TIMEOUT(firstAccount->isConnected() && secondAccount->isConnected(), Patience);

    // Sent on the stream both cables listen to, before anything happens in account 1. The first
    // cable must drop it and the second must keep it.
    m_server->data().emitEvent(2, "conversation.updated", {{"id", 20}});
    ChatwootApi api(m_server->baseUrl(), m_server->token(), 1);
    const qint64 conversationId =
        m_server->data().account(1)->conversations.first().value("id").toInteger();
    TestAwait::await(api.sendText(conversationId, QStringLiteral("Chegou pelo cabo"), false));
    server().pushText(Marker);
    QTRY_VERIFY_WITH_TIMEOUT(first.heardMarker() && second.heardMarker(), Patience);

    // Searched for instead of expected at a fixed place, so other events of account 1 may come
    // with the write.
    const auto created =
        std::find_if(first.events.cbegin(), first.events.cend(), [](const CableEvent &event) {
            return event.name == QLatin1String("message.created");
        });
    QVERIFY(created != first.events.cend());
    QCOMPARE(created->data.value("content").toString(), "Chegou pelo cabo");
    QCOMPARE(created->data.value("conversation_id").toInteger(), conversationId);
    // An event without an account id fails here too, because toInteger() then gives 0.
    for (const CableEvent &event : first.events)
        QVERIFY(event.name == QLatin1String("test.marker") ||
                event.data.value("account_id").toInteger() == 1);
    QCOMPARE(second.names(), (QStringList{"conversation.updated", "test.marker"}));
    // The event was emitted with only an id; the account id in its data was added by the server.
    QCOMPARE(second.events.first().data, (QJsonObject{{"account_id", 2}, {"id", 20}}));
}

// The agent's accounts on one server listen on one socket, each with its subscription and each
// event once. An account the server does not take (the agent left it) is never confirmed: it is
// tried again on the same socket, and the others stay live.
void TstChatwootCable::accountsShareOneSocketAndARefusedOneLeavesTheOthersLive() {
    server().setPingInterval(PingInterval);
    // The confirmation limit is one second and the silence limit ten, with pings every 100 ms. So
    // the wait for a confirmation runs out for the refused account without the socket being taken
    // for dead.
    auto first = cableFor(1, 20s, 10s, Watchdog);
    auto second = cableFor(2, 20s, 10s, Watchdog);
    auto refused = cableFor(99, 20s, 10s, Watchdog);
    EventLog firstLog(*first);
    EventLog secondLog(*second);
    EventLog refusedLog(*refused);
    QSignalSpy firstConnected(first.get(), &ChatwootCable::connectedChanged);
    QSignalSpy refusedConnected(refused.get(), &ChatwootCable::connectedChanged);
    first->connect();
    second->connect();
    refused->connect();
    QTRY_VERIFY_WITH_TIMEOUT(first->isConnected() && second->isConnected(), Patience);

    const QString subscribeRefused = QStringLiteral(R"({"command":"subscribe","identifier":%1})")
                                         .arg(jsonString(QString::fromUtf8(refused->identifier())));
    // The second copy of the subscription can only come after the first went unconfirmed. Counting
    // on connection 1 shows that the retry used the same socket.
    QTRY_VERIFY_WITH_TIMEOUT(server().framesFrom(1).count(subscribeRefused) >= 2, Patience);
    QCOMPARE(server().connectionCount(), 1);
    QVERIFY(refusedConnected.isEmpty());
    QCOMPARE(values(firstConnected), QList<bool>{true});

    // Both events travel on the shared socket. Each log must end up with just its own account's
    // event and the marker, so a mix-up or a duplicate would change the lists of names.
    server().broadcast("conversation.updated", {{"account_id", 1}, {"id", 10}});
    server().broadcast("conversation.updated", {{"account_id", 2}, {"id", 20}});
    server().pushText(Marker);
    QTRY_VERIFY_WITH_TIMEOUT(firstLog.heardMarker() && secondLog.heardMarker(), Patience);
    QCOMPARE(firstLog.names(), (QStringList{"conversation.updated", "test.marker"}));
    QCOMPARE(firstLog.events.first().data.value("id").toInt(), 10);
    QCOMPARE(secondLog.names(), (QStringList{"conversation.updated", "test.marker"}));
    QCOMPARE(secondLog.events.first().data.value("id").toInt(), 20);

    // The last account to leave closes the socket.
    first->dispose();
    second->dispose();
    QCOMPARE(server().openConnections(), QList<int>{1});
    refused->dispose();
    QTRY_VERIFY_WITH_TIMEOUT(server().openConnections().isEmpty(), Patience);
}

void TstChatwootCable::unansweredConnectionIsRetriedOnAFreshOne_data() {
    QTest::addColumn<bool>("silent");
    // The server has hung after the upgrade: not a single frame comes.
    QTest::newRow("silent from the upgrade") << true;
    // Pings keep coming, but a bad token is answered with nothing at all.
    QTest::newRow("subscription never confirmed") << false;
}

void TstChatwootCable::unansweredConnectionIsRetriedOnAFreshOne() {
    QFETCH(bool, silent);

    // Kept so that the last step can restore it and the same cable finally gets its confirmation.
    const QString token = pubsubToken();
    server().setPingInterval(PingInterval);
    // Pings keep coming while a subscription waits in vain, so that row puts the silence limit
    // out of reach: the wait for the confirmation alone must end the connection.
    auto cable = cableFor(1, 20s, silent ? Watchdog : 10s, Watchdog);
    if (silent)
        server().setSilent(true);
    else
        m_server->data().profile["pubsub_token"] = "rotated";
    QSignalSpy connected(cable.get(), &ChatwootCable::connectedChanged);
    cable->connect();

    // A third connection means the first two were given up, so their recorded frames can be
    // compared below.
    QTRY_VERIFY_WITH_TIMEOUT(server().connectionCount() >= 3, Patience);
    QVERIFY(connected.isEmpty());
    QVERIFY(!cable->isConnected());
    // The client gave up each connection itself, and subscribed again on the next.
    QTRY_VERIFY_WITH_TIMEOUT(!server().openConnections().contains(1) &&
                                 !server().openConnections().contains(2),
                             Patience);
    // Just the subscription: without a confirmation no presence refresh may follow it.
    QCOMPARE(server().framesFrom(1).size(), 1);
    QCOMPARE(server().framesFrom(2), server().framesFrom(1));

    // Both faults are undone whichever row is running; for the one that was not set this changes
    // nothing.
    server().setSilent(false);
    m_server->data().profile["pubsub_token"] = token;
    QTRY_COMPARE_WITH_TIMEOUT(values(connected), QList<bool>{true}, Patience);
}

void TstChatwootCable::pingsKeepItLiveUntilTheServerFallsSilent() {
    server().setPingInterval(PingInterval);
    auto cable = cableFor(1, 20s, Watchdog, Watchdog);
    EventLog log(*cable);
    QSignalSpy connected(cable.get(), &ChatwootCable::connectedChanged);
    cable->connect();
    QTRY_COMPARE_WITH_TIMEOUT(values(connected), QList<bool>{true}, Patience);

    // Nothing but pings, for several times the limit.
    QTest::qWait(3 * int(Watchdog.count()));
    // Three seconds at a 100 ms interval are about thirty pings. With a limit of one second the
    // cable would have been lost by now if pings did not count as a sign of life.
    QCOMPARE(values(connected), QList<bool>{true});
    QCOMPARE(server().connectionCount(), 1);

    // The socket stays open, yet the connection is lost and another one tried.
    server().setSilent(true);
    QTRY_COMPARE_WITH_TIMEOUT(values(connected), (QList<bool>{true, false}), Patience);
    // The new connection meets the same silence and stays unconfirmed, so no true is added to the
    // list until the server speaks again.
    QTRY_VERIFY_WITH_TIMEOUT(server().connectionCount() >= 2, Patience);
    QTRY_VERIFY_WITH_TIMEOUT(!server().openConnections().contains(1), Patience);

    server().setSilent(false);
    QTRY_COMPARE_WITH_TIMEOUT(values(connected), (QList<bool>{true, false, true}), Patience);
    settle(log);
}

void TstChatwootCable::oversizedMessageEndsTheConnection_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("binary");
    QTest::addColumn<bool>("refused");

    // The limit is inclusive: a frame of exactly MaxIncomingSize is delivered, and one byte more
    // ends the connection.
    const auto limit = qint64(ChatwootCable::MaxIncomingSize);
    QTest::newRow("text at the limit") << limit << false << false;
    QTest::newRow("text past the limit") << limit + 1 << false << true;
    QTest::newRow("binary past the limit") << limit + 1 << true << true;
}

void TstChatwootCable::oversizedMessageEndsTheConnection() {
    QFETCH(qint64, size);
    QFETCH(bool, binary);
    QFETCH(bool, refused);

    auto cable = cableFor(1);
    EventLog log(*cable);
    QSignalSpy connected(cable.get(), &ChatwootCable::connectedChanged);
    cable->connect();
    QTRY_COMPARE_WITH_TIMEOUT(values(connected), QList<bool>{true}, Patience);

    // An event padded to the exact size.
    const QByteArray head = R"({"message":{"event":"big","data":{"pad":")";
    const QByteArray tail = R"("}}})";
    // The padding is what remains after head and tail. The frame is plain ASCII, so its size in
    // bytes is the same whether it goes out as text or as binary.
    const QByteArray frame = head + QByteArray(size - head.size() - tail.size(), 'x') + tail;
    QCOMPARE(frame.size(), size);
    if (binary)
        server().pushBinary(frame);
    else
        server().pushText(QString::fromLatin1(frame));

    // A refused frame ends the connection, and the client then comes back by itself.
    const QList<bool> expected = refused ? QList<bool>{true, false, true} : QList<bool>{true};
    QTRY_COMPARE_WITH_TIMEOUT(values(connected), expected, Patience);
    // For the row at the limit the comparison above holds at once, so this is the real wait: the
    // marker arrives behind the big frame. In the refused rows it travels on the new connection.
    settle(log);
    QCOMPARE(server().connectionCount(), refused ? 2 : 1);
    QCOMPARE(log.names().contains(QLatin1String("big")), !refused);
}

// The tests need an event loop but no GUI, so a QCoreApplication is enough. The .moc include is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TstChatwootCable)
#include "tst_chatwoot_cable.moc"
