#include "standin_cable.h"
#include "standin_server.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QWebSocket>

#include <chrono>
#include <memory>

using namespace std::chrono_literals;

namespace {

constexpr int Patience = 20000; // ms

// A text that is not a JSON object gives an empty object, so a check on it fails on a missing
// value instead of needing its own error path.
QJsonObject parsed(const QString &frame) {
    return QJsonDocument::fromJson(frame.toUtf8()).object();
}

QString compact(const QJsonObject &object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// A bare Action Cable client: what it received, in order.
class RawClient : public QObject {
public:
    // Returns before the handshake is done, as open() only starts it. Sending needs an open
    // socket, so a test first waits for the welcome or for the connected state.
    explicit RawClient(const QString &address) {
        connect(&socket, &QWebSocket::textMessageReceived, this,
                [this](const QString &frame) { frames.append(frame); });
        socket.open(QUrl(address));
    }
    // The identifier is passed as a string and not as an object, so the server sees exactly the
    // spelling the test chose and can echo it.
    void subscribe(const QString &identifier) {
        send({{"command", "subscribe"}, {"identifier", identifier}});
    }
    void refreshPresence(const QString &identifier) {
        send({{"command", "message"},
              {"identifier", identifier},
              {"data", R"({"action":"update_presence"})"}});
    }
    // Open to the tests, so that they can send commands the two helpers above do not know.
    void send(const QJsonObject &command) { socket.sendTextMessage(compact(command)); }

    QWebSocket socket;
    // Text frames only, in order of arrival. Tests clear the list to count afresh from a known
    // point.
    QStringList frames;
};

} // namespace

class TstStandinCable : public QObject {
    Q_OBJECT

private slots:
    void init();
    void greetsThenPings();
    void subscriptionsAreCheckedAgainstTheProfile_data();
    void subscriptionsAreCheckedAgainstTheProfile();
    void presenceRefreshesAreAnswered();
    void eventsGoToEverySubscriptionOfTheAgent();
    void refusesAcceptsAndCloses();
    void silentServerAcceptsButSaysNothing();

private:
    // A client past the welcome, or none when it never came.
    std::unique_ptr<RawClient> connectedClient();
    QString identifier(qint64 accountId) const;
    // Checks one presence frame: the envelope carries the subscription's identifier, the message
    // its account.
    static void expectPresence(const QString &frame, const QString &identifier, qint64 accountId);

    std::unique_ptr<StandinServer> m_server;
};

void TstStandinCable::init() {
    m_server = std::make_unique<StandinServer>();
    QVERIFY(m_server->listen());
    m_server->cable().setPingInterval(1h); // out of the way; greetsThenPings sets its own
}

// Returns null if no welcome came in time, which is why the callers check the pointer before using
// it.
std::unique_ptr<RawClient> TstStandinCable::connectedClient() {
    auto client = std::make_unique<RawClient>(
        QStringLiteral("ws://127.0.0.1:%1/cable").arg(m_server->port()));
    if (!QTest::qWaitFor([&] { return !client->frames.isEmpty(); }, Patience))
        return nullptr;
    client->frames.clear(); // the welcome
    return client;
}

QString TstStandinCable::identifier(qint64 accountId) const {
    return QStringLiteral(R"({"channel":"RoomChannel","pubsub_token":"%1","account_id":%2,)"
                          R"("user_id":7})")
        .arg(m_server->data().profile.value("pubsub_token").toString())
        .arg(accountId);
}

// A failed check returns only from this helper; the calling test is marked as failed but runs on.
void TstStandinCable::expectPresence(const QString &frame, const QString &identifier,
                                     qint64 accountId) {
    const QJsonObject envelope = parsed(frame);
    QCOMPARE(envelope.value("identifier").toString(), identifier);
    const QJsonObject message = envelope.value("message").toObject();
    QCOMPARE(message.value("event").toString(), "presence.update");
    const QJsonObject data = message.value("data").toObject();
    QCOMPARE(data.value("account_id").toInteger(), accountId);
    // Users are keyed by their id as text, so the agent is looked up as "7". Contacts need only be
    // an object, whatever it holds.
    QVERIFY(data.value("users").toObject().contains("7"));
    QVERIFY(data.value("contacts").isObject());
}

void TstStandinCable::greetsThenPings() {
    // Set before the client connects, so that its connection pings at this rate from the start.
    m_server->cable().setPingInterval(50ms);
    RawClient client(QStringLiteral("ws://127.0.0.1:%1/cable").arg(m_server->port()));
    // The welcome and two pings; a second ping shows that they repeat.
    QTRY_VERIFY_WITH_TIMEOUT(client.frames.size() >= 3, Patience);
    QCOMPARE(client.frames.at(0), R"({"type":"welcome"})");
    const QJsonObject ping = parsed(client.frames.at(1));
    QCOMPARE(ping.value("type").toString(), "ping");
    const qint64 sentAt = ping.value("message").toInteger();
    // The time is in seconds. An hour of tolerance allows for any delay, while a value in
    // milliseconds, about a thousand times larger, would be far outside it.
    QVERIFY(qAbs(sentAt - QDateTime::currentSecsSinceEpoch()) < 3600);
    QCOMPARE(m_server->cable().connectionCount(), 1);
}

void TstStandinCable::subscriptionsAreCheckedAgainstTheProfile_data() {
    QTest::addColumn<QString>("identifier");  // "%1" stands for the agent's pubsub token
    QTest::addColumn<qint64>("confirmedFor"); // account, 0 when the server stays silent

    // The rejected rows down to "another channel" each change a single field of this one, so each
    // shows that this field alone is enough for silence.
    QTest::newRow("the agent's second account")
        << R"({"channel":"RoomChannel","pubsub_token":"%1","account_id":2,"user_id":7})" << 2LL;
    // Ids given as text count like numbers, but the answer has to repeat the identifier with its
    // own blanks and key order, not a tidied form.
    QTest::newRow("blanks and ids as text, echoed as sent")
        << R"({ "user_id": "7", "account_id": "2", "channel": "RoomChannel", "pubsub_token": "%1" })"
        << 2LL;
    QTest::newRow("wrong token")
        << R"({"channel":"RoomChannel","pubsub_token":"nope","account_id":2,"user_id":7})" << 0LL;
    QTest::newRow("another user")
        << R"({"channel":"RoomChannel","pubsub_token":"%1","account_id":2,"user_id":9})" << 0LL;
    QTest::newRow("no user, as a contact's token would come")
        << R"({"channel":"RoomChannel","pubsub_token":"%1","account_id":2})" << 0LL;
    QTest::newRow("an account not the agent's")
        << R"({"channel":"RoomChannel","pubsub_token":"%1","account_id":3,"user_id":7})" << 0LL;
    QTest::newRow("another channel")
        << R"({"channel":"NotificationsChannel","pubsub_token":"%1","account_id":2,"user_id":7})"
        << 0LL;
    // An identifier that cannot be parsed is ignored like a wrong one and must not disturb the
    // connection.
    QTest::newRow("not JSON") << "RoomChannel" << 0LL;
}

// Each case is followed by a repeat of itself (ignored) and a good subscription, whose answer
// shows that the server has handled the case.
void TstStandinCable::subscriptionsAreCheckedAgainstTheProfile() {
    QFETCH(QString, identifier);
    QFETCH(qint64, confirmedFor);
    // Rows without the placeholder, such as the wrong token, pass through unchanged.
    identifier.replace("%1", m_server->data().profile.value("pubsub_token").toString());

    auto client = connectedClient();
    QVERIFY(client);
    client->subscribe(identifier);
    client->subscribe(identifier);
    // For account 1, while no confirmed row uses that account, so this is never taken for a repeat
    // of the case.
    client->subscribe(this->identifier(1));
    // Waits for the presence message and not just for the confirmation, which carries the same
    // identifier but comes first; stopping there would leave the count one short.
    QTRY_VERIFY_WITH_TIMEOUT(!client->frames.isEmpty() &&
                                 parsed(client->frames.last()).value("identifier").toString() ==
                                     this->identifier(1) &&
                                 parsed(client->frames.last()).contains("message"),
                             Patience);

    QStringList frames = client->frames;
    if (confirmedFor != 0) {
        // Two frames for the case and two for the good subscription. An answer to the repeat would
        // make it more.
        QCOMPARE(frames.size(), 4);
        QCOMPARE(parsed(frames.at(0)),
                 (QJsonObject{{"identifier", identifier}, {"type", "confirm_subscription"}}));
        expectPresence(frames.at(1), identifier, confirmedFor);
        // Drops the answers to the case, so that confirmed and ignored cases end in the same
        // checks.
        frames = frames.mid(2);
    }
    QCOMPARE(frames.size(), 2);
    QCOMPARE(parsed(frames.at(0)),
             (QJsonObject{{"identifier", this->identifier(1)}, {"type", "confirm_subscription"}}));
    expectPresence(frames.at(1), this->identifier(1), 1);
}

void TstStandinCable::presenceRefreshesAreAnswered() {
    auto client = connectedClient();
    QVERIFY(client);
    client->subscribe(identifier(2));
    // The confirmation and the presence update that follows it, before any refresh is sent.
    QTRY_COMPARE_WITH_TIMEOUT(client->frames.size(), 2, Patience);

    client->refreshPresence(identifier(2));
    client->refreshPresence(identifier(1)); // not subscribed: no answer
    client->send({{"command", "dance"}, {"identifier", identifier(2)}});
    // Sent last so that its answer comes after anything the two commands before it could have
    // caused.
    client->refreshPresence(identifier(2));
    // Two, although three refreshes were sent: the one without a subscription does not count, and
    // neither does the presence update sent on subscribing.
    QTRY_COMPARE_WITH_TIMEOUT(m_server->cable().presenceRefreshes(), 2, Patience);
    QTRY_COMPARE_WITH_TIMEOUT(client->frames.size(), 4, Patience);
    expectPresence(client->frames.at(2), identifier(2), 2);
    expectPresence(client->frames.at(3), identifier(2), 2);
    // The server keeps every frame it received on the connection, answered or not: one
    // subscription, three refreshes and the unknown command.
    QCOMPARE(m_server->cable().framesFrom(1).size(), 5);
}

// The real server puts every account's events on the agent's one stream.
void TstStandinCable::eventsGoToEverySubscriptionOfTheAgent() {
    // Each call waits for its welcome before the next begins, so the clients become connections 1,
    // 2 and 3 in this order. The marker below is addressed by that number.
    auto first = connectedClient();
    auto second = connectedClient();
    auto unsubscribed = connectedClient();
    QVERIFY(first && second && unsubscribed);
    first->subscribe(identifier(1));
    second->subscribe(identifier(2));
    QTRY_VERIFY_WITH_TIMEOUT(first->frames.size() == 2 && second->frames.size() == 2, Patience);
    // Confirmation and presence update are dropped, so that events start at frame 0.
    first->frames.clear();
    second->frames.clear();

    m_server->cable().broadcast("message.created", {{"account_id", 1}, {"id", 5}});
    m_server->data().emitEvent(2, "conversation.updated", {{"id", 9}}); // as a REST write does
    m_server->cable().pushText("marker", 3);
    // The third client waits for a single frame, its marker, which is pushed after both events.
    QTRY_VERIFY_WITH_TIMEOUT(first->frames.size() == 2 && second->frames.size() == 2 &&
                                 unsubscribed->frames.size() == 1,
                             Patience);

    const QJsonObject created{{"event", "message.created"},
                              {"data", QJsonObject{{"account_id", 1}, {"id", 5}}}};
    // The event was emitted with just an id, so the account id here is the one the server added.
    const QJsonObject updated{{"event", "conversation.updated"},
                              {"data", QJsonObject{{"account_id", 2}, {"id", 9}}}};
    // Both clients get both events, whichever account they subscribed for. What differs is the
    // envelope, which carries each client's own identifier.
    for (const auto &[client, account] : {std::pair{first.get(), 1}, std::pair{second.get(), 2}}) {
        QCOMPARE(parsed(client->frames.at(0)),
                 (QJsonObject{{"identifier", identifier(account)}, {"message", created}}));
        QCOMPARE(parsed(client->frames.at(1)),
                 (QJsonObject{{"identifier", identifier(account)}, {"message", updated}}));
    }
    // Neither event reached the client without a subscription. It also shows that pushText() sends
    // its text bare, with no envelope around it.
    QCOMPARE(unsubscribed->frames, QStringList{"marker"});
}

void TstStandinCable::refusesAcceptsAndCloses() {
    StandinCable &cable = m_server->cable();
    cable.setRefusing(true);
    // Qt prints this warning when an upgrade is refused. Announcing it keeps it out of the log,
    // and QtTest fails the test if it does not appear, so it must match the text Qt prints.
    QTest::ignoreMessage(QtWarningMsg, "WebSocket received but no slots connected to "
                                       "QWebSocketServer::newConnection or request not handled");
    {
        // Lives in its own block, so that the refused client is gone before the next one connects.
        RawClient refused(QStringLiteral("ws://127.0.0.1:%1/cable").arg(m_server->port()));
        QTRY_COMPARE_WITH_TIMEOUT(cable.refusedCount(), 1, Patience);
        QTRY_VERIFY_WITH_TIMEOUT(refused.socket.state() == QAbstractSocket::UnconnectedState,
                                 Patience);
        QVERIFY(refused.frames.isEmpty());
    }
    QCOMPARE(cable.connectionCount(), 0);
    // A refused upgrade is still recorded as a request, although it never becomes a connection.
    QCOMPARE(m_server->requests().last().path, "/cable");

    cable.setRefusing(false);
    auto client = connectedClient();
    QVERIFY(client);
    QCOMPARE(cable.connectionCount(), 1);
    // Numbering starts with the first accepted connection; the refused attempt has not used up a
    // number.
    QCOMPARE(cable.openConnections(), QList<int>{1});

    // Set up before closeAll(), so that the signal cannot be missed.
    QSignalSpy closed(&client->socket, &QWebSocket::disconnected);
    cable.closeAll();
    QTRY_COMPARE_WITH_TIMEOUT(closed.size(), 1, Patience);
    // A proper closing handshake, as distinct from a connection that just breaks off.
    QCOMPARE(client->socket.closeCode(), QWebSocketProtocol::CloseCodeNormal);
    QTRY_VERIFY_WITH_TIMEOUT(cable.openConnections().isEmpty(), Patience);
}

// A hung server: the upgrade succeeds, then nothing comes back, not even pings, until it
// recovers on the same connection.
void TstStandinCable::silentServerAcceptsButSaysNothing() {
    StandinCable &cable = m_server->cable();
    cable.setPingInterval(50ms);
    // Set before the client connects, so that even the welcome is held back. connectedClient()
    // waits for that welcome and would return null here, so the test waits for the socket state
    // instead.
    cable.setSilent(true);
    RawClient client(QStringLiteral("ws://127.0.0.1:%1/cable").arg(m_server->port()));
    QTRY_COMPARE_WITH_TIMEOUT(client.socket.state(), QAbstractSocket::ConnectedState, Patience);
    client.subscribe(identifier(1));
    // A silent server still reads and records what it is sent; only its answers are missing.
    QTRY_COMPARE_WITH_TIMEOUT(cable.framesFrom(1).size(), 1, Patience);
    cable.broadcast("message.created", {{"account_id", 1}});
    QTest::qWait(500); // ten pings' worth
    QVERIFY(client.frames.isEmpty());
    QCOMPARE(cable.openConnections(), QList<int>{1});

    cable.setSilent(false);
    QTRY_VERIFY_WITH_TIMEOUT(!client.frames.isEmpty(), Patience);
    // The first frame after recovery is a ping: the welcome, the confirmation and the event that
    // fell into the silence are lost and not sent later.
    QCOMPARE(parsed(client.frames.first()).value("type").toString(), "ping");
}

// As the class with Q_OBJECT is defined in this .cpp file, its moc output has to be included here,
// after the class.
QTEST_GUILESS_MAIN(TstStandinCable)
#include "tst_standin_cable.moc"
