/*
 * Plays the server end of an Action Cable connection over Qt websockets. An accepted socket gets a
 * number and an entry in the map of open connections; its text frames are logged and then handled
 * as subscribe, message or unsubscribe commands. Subscriptions are checked against the shared demo
 * data and stored on the connection, and broadcasts and presence answers go out through them,
 * wrapped with their identifier. Events of REST writes enter through the sink, which first drops
 * those the agent may not see. The silent flag stops the server's own traffic, while pushed frames
 * still leave.
 */
#include "standin_cable.h"

#include "models/json_values.h"
#include "standin_data.h"
#include "standin_reply.h"

#include <QAbstractHttpServer>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QWebSocket>

#include <algorithm>

// Only a reference to the data is kept, so the data must outlive this object. Later changes to the
// profile or the accounts count from the next check on.
StandinCable::StandinCable(QAbstractHttpServer *http, const StandinData &data,
                           std::chrono::milliseconds pingInterval, QObject *parent)
    : QObject(parent)
    , m_http(http)
    , m_data(data) {
    // QAbstractHttpServer 6.4 hands over an accepted upgrade only while this signal has a
    // receiver.
    connect(m_http, &QAbstractHttpServer::newWebSocketConnection, this,
            &StandinCable::acceptPending);
    m_pingTimer.setInterval(pingInterval);
    connect(&m_pingTimer, &QTimer::timeout, this, &StandinCable::ping);
    m_pingTimer.start();
}

bool StandinCable::serves(const QString &path) const {
    return path == QLatin1String("/cable");
}

// When this returns false the 404 has already been written to the socket, so the caller has
// nothing left to answer.
bool StandinCable::admit(QTcpSocket *socket) {
    if (!m_refusing)
        return true;
    ++m_refusedCount;
    StandinReply::notFound().writeTo(socket);
    return false;
}

void StandinCable::setPingInterval(std::chrono::milliseconds interval) {
    // The timer is already running, and QTimer starts counting afresh with a new interval, so the
    // change does not wait for the old tick.
    m_pingTimer.setInterval(interval);
}

void StandinCable::broadcast(const QString &event, const QJsonObject &data) {
    broadcastMessage({{QStringLiteral("event"), event}, {QStringLiteral("data"), data}});
}

void StandinCable::broadcastMessage(const QJsonObject &message) {
    if (m_silent)
        return;
    // The stand-in knows a single agent, so every subscription listens to that agent's stream.
    for (const Connection &connection : std::as_const(m_open)) {
        // A client subscribed to two accounts gets the message twice, once under each identifier.
        for (const Subscription &subscription : connection.subscriptions)
            sendMessage(connection.socket, subscription, message);
    }
}

StandinCable::EventSink StandinCable::eventSink() {
    // The returned function captures this object, so it must not be called once the cable is
    // destroyed.
    return [this](qint64 accountId, const QString &event, const QJsonObject &data) {
        if (reachesAgent(accountId, data))
            broadcast(event, data);
    };
}

// The server sends the events of a conversation to the members of its inbox and to the
// account's administrators only.
bool StandinCable::reachesAgent(qint64 accountId, const QJsonObject &data) const {
    // Data without a numeric inbox_id belongs to no inbox and reaches the agent in any case.
    const QJsonValue inboxId = data.value(QStringLiteral("inbox_id"));
    if (!inboxId.isDouble())
        return true;
    const qint64 userId = m_data.profile.value(QStringLiteral("id")).toInteger();
    // The role is looked up per account: an administrator of account 1 who is a plain agent in
    // account 2 still needs inbox membership for events of account 2.
    for (const QJsonValue membership : m_data.profile.value(QStringLiteral("accounts")).toArray()) {
        if (membership[QStringLiteral("id")].toInteger() == accountId &&
            membership[QStringLiteral("role")].toString() == u"administrator")
            return true;
    }
    for (const StandinAccount &account : m_data.accounts) {
        if (account.id == accountId)
            return account.inboxMembers.value(inboxId.toInteger()).contains(userId);
    }
    return false;
}

// Sends the text as it is, with no envelope and no need for a subscription. A number that is not
// open matches no socket, and nothing is sent.
void StandinCable::pushText(const QString &frame, int connection) {
    for (QWebSocket *socket : socketsFor(connection))
        socket->sendTextMessage(frame);
}

void StandinCable::pushBinary(const QByteArray &frame, int connection) {
    for (QWebSocket *socket : socketsFor(connection))
        socket->sendBinaryMessage(frame);
}

void StandinCable::closeAll() {
    for (QWebSocket *socket : socketsFor(AllConnections))
        socket->close();
}

void StandinCable::abortAll() {
    // abort() can report the disconnect at once, which removes the entry from m_open. The loop
    // runs over a separate list, so that removal does not disturb it.
    for (QWebSocket *socket : socketsFor(AllConnections))
        socket->abort();
}

void StandinCable::setRefusing(bool refusing) {
    m_refusing = refusing;
}

void StandinCable::setSilent(bool silent) {
    m_silent = silent;
}

int StandinCable::connectionCount() const {
    return m_connectionCount;
}

int StandinCable::refusedCount() const {
    return m_refusedCount;
}

QList<int> StandinCable::openConnections() const {
    // A QMap keeps its keys sorted, so the numbers come in the order of acceptance.
    return m_open.keys();
}

QStringList StandinCable::framesFrom(int connection) const {
    QStringList frames;
    for (const LoggedFrame &frame : m_log) {
        if (frame.connection == connection)
            frames.append(frame.text);
    }
    return frames;
}

QStringList StandinCable::frames() const {
    QStringList frames;
    for (const LoggedFrame &frame : m_log)
        frames.append(frame.text);
    return frames;
}

void StandinCable::clearFrames() {
    // Empties the log only; the connection, refusal and presence counters keep their values.
    m_log.clear();
}

int StandinCable::presenceRefreshes() const {
    return m_presenceRefreshes;
}

void StandinCable::acceptPending() {
    // Drains the whole queue, as more than one upgrade may be waiting. release() gives up the
    // smart pointer's ownership, which accept() hands to this object by parenting the socket.
    while (m_http->hasPendingWebSocketConnections())
        accept(m_http->nextPendingWebSocketConnection().release());
}

void StandinCable::accept(QWebSocket *socket) {
    // Counting up before use makes the first number 1, so no connection collides with
    // AllConnections, which is 0. Numbers are not reused after a disconnect.
    const int number = ++m_connectionCount;
    socket->setParent(this);
    m_open.insert(number, Connection{socket, {}});
    connect(socket, &QWebSocket::textMessageReceived, this,
            [this, number](const QString &frame) { receive(number, frame); });
    connect(socket, &QWebSocket::disconnected, this, [this, number, socket] {
        // The entry goes first, so no later send finds a dying socket. Deletion is deferred
        // because this runs inside a signal of the socket itself.
        m_open.remove(number);
        socket->deleteLater();
    });
    // A client accepted during silence gets no welcome later either: ending the silence only lets
    // the following pings and answers through.
    if (!m_silent)
        socket->sendTextMessage(QStringLiteral(R"({"type":"welcome"})"));
}

void StandinCable::ping() {
    if (m_silent)
        return;
    const QJsonObject ping{{QStringLiteral("type"), QStringLiteral("ping")},
                           {QStringLiteral("message"), QDateTime::currentSecsSinceEpoch()}};
    // Pings go to every open connection, whether it has subscribed or not.
    pushText(QString::fromUtf8(QJsonDocument(ping).toJson(QJsonDocument::Compact)));
}

// Rails only logs what it cannot take (bad JSON, unknown commands, a message for an identifier
// it has no subscription for), so none of it answers a frame.
void StandinCable::receive(int number, const QString &frame) {
    // Logged before the silent check, so frames sent to a hung server still show up in the log.
    m_log.append({number, frame});
    const auto found = m_open.find(number);
    if (found == m_open.end() || m_silent)
        return;
    // Bad JSON parses to an empty object, whose empty command name matches no branch below.
    const QJsonObject command = QJsonDocument::fromJson(frame.toUtf8()).object();
    const QString name = command.value(QLatin1String("command")).toString();
    const QString identifier = command.value(QLatin1String("identifier")).toString();
    if (name == QLatin1String("subscribe"))
        subscribe(*found, identifier);
    else if (name == QLatin1String("message"))
        perform(*found, identifier, command.value(QLatin1String("data")).toString());
    else if (name == QLatin1String("unsubscribe"))
        found->subscriptions.removeIf(
            [&](const Subscription &known) { return known.identifier == identifier; });
}

void StandinCable::subscribe(Connection &connection, const QString &identifier) {
    // Repeating an identifier does nothing: there is no second confirmation, and broadcasts are
    // not doubled.
    for (const Subscription &known : std::as_const(connection.subscriptions)) {
        if (known.identifier == identifier)
            return;
    }
    // A failed RoomChannel subscription raises before Rails confirms, and RoomChannel never
    // rejects: the client hears nothing.
    const std::optional<qint64> accountId = roomAccount(identifier);
    if (!accountId)
        return;
    const Subscription subscription{identifier, *accountId};
    connection.subscriptions.append(subscription);
    // The confirmation goes out before the first presence message, so the client knows the
    // subscription stands when data arrives under it.
    const QJsonObject confirmation{
        {QStringLiteral("identifier"), identifier},
        {QStringLiteral("type"), QStringLiteral("confirm_subscription")}};
    connection.socket->sendTextMessage(
        QString::fromUtf8(QJsonDocument(confirmation).toJson(QJsonDocument::Compact)));
    sendMessage(connection.socket, subscription,
                {{QStringLiteral("event"), QStringLiteral("presence.update")},
                 {QStringLiteral("data"), presence(*accountId)}});
}

void StandinCable::perform(Connection &connection, const QString &identifier, const QString &data) {
    const auto subscription =
        std::find_if(connection.subscriptions.cbegin(), connection.subscriptions.cend(),
                     [&](const Subscription &known) { return known.identifier == identifier; });
    if (subscription == connection.subscriptions.cend())
        return;
    // The data field is JSON text inside the JSON frame, such as
    // "{\"action\":\"update_presence\"}", so it needs a second parse.
    const QJsonObject action = QJsonDocument::fromJson(data.toUtf8()).object();
    if (action.value(QLatin1String("action")).toString() != QLatin1String("update_presence"))
        return;
    ++m_presenceRefreshes;
    sendMessage(connection.socket, *subscription,
                {{QStringLiteral("event"), QStringLiteral("presence.update")},
                 {QStringLiteral("data"), presence(subscription->accountId)}});
}

// The account a RoomChannel identifier may listen to: the token and the user must both be the
// agent's, and the account one of the agent's. Ids may come as numbers or as text.
std::optional<qint64> StandinCable::roomAccount(const QString &identifier) const {
    // The identifier is itself JSON text, holding the channel, the token, and the user and account
    // ids.
    const QJsonObject parameters = QJsonDocument::fromJson(identifier.toUtf8()).object();
    const QJsonObject &profile = m_data.profile;
    const QString token = profile.value(QLatin1String("pubsub_token")).toString();
    // Without the isEmpty() test, a profile lacking a token would accept an identifier that lacks
    // one too.
    if (parameters.value(QLatin1String("channel")).toString() != QLatin1String("RoomChannel") ||
        token.isEmpty() || parameters.value(QLatin1String("pubsub_token")).toString() != token ||
        JsonValues::text(parameters.value(QLatin1String("user_id"))) !=
            JsonValues::text(profile.value(QLatin1String("id"))))
        return std::nullopt;
    const QString accountId = JsonValues::text(parameters.value(QLatin1String("account_id")));
    for (const QJsonValue account : profile.value(QLatin1String("accounts")).toArray()) {
        const QJsonValue id = account.toObject().value(QLatin1String("id"));
        if (JsonValues::text(id) == accountId)
            return id.toInteger();
    }
    return std::nullopt;
}

// The agents of the account the server counts as present, with their availability.
QJsonObject StandinCable::presence(qint64 accountId) const {
    QJsonObject users;
    for (const StandinAccount &account : m_data.accounts) {
        if (account.id != accountId)
            continue;
        for (const QJsonObject &agent : account.agents) {
            const QString status = agent.value(QLatin1String("availability_status")).toString();
            // Only "offline" keeps an agent out, so "busy" is listed as well as "online". An
            // unknown account gives an empty users object.
            if (status != QLatin1String("offline"))
                users.insert(JsonValues::text(agent.value(QLatin1String("id"))), status);
        }
    }
    return {{QStringLiteral("account_id"), accountId},
            {QStringLiteral("users"), users},
            {QStringLiteral("contacts"), QJsonObject()}};
}

void StandinCable::sendMessage(QWebSocket *socket, const Subscription &subscription,
                               const QJsonObject &message) {
    const QJsonObject envelope{{QStringLiteral("identifier"), subscription.identifier},
                               {QStringLiteral("message"), message}};
    socket->sendTextMessage(
        QString::fromUtf8(QJsonDocument(envelope).toJson(QJsonDocument::Compact)));
}

QList<QWebSocket *> StandinCable::socketsFor(int connection) const {
    // Returns a list of its own, so callers can close sockets while m_open shrinks.
    QList<QWebSocket *> sockets;
    for (auto it = m_open.cbegin(); it != m_open.cend(); ++it) {
        if (connection == AllConnections || it.key() == connection)
            sockets.append(it->socket);
    }
    return sockets;
}
