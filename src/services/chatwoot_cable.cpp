/*
 * Keeps one account subscribed on a websocket shared with other accounts, and turns that socket's
 * callbacks into Qt signals. connect() attaches to the shared connection, which then calls
 * subscribe() when the socket is up, receive() for each frame and lost() when it goes. Between
 * subscribing and the server's answer the confirm timer runs; a confirmation starts the presence
 * refreshes, and a timeout restarts the socket or schedules another subscribe. m_disposed gates
 * these paths, so nothing is subscribed or delivered after dispose().
 */
#include "chatwoot_cable.h"

#include "cable_connection.h"
#include "cable_frame.h"
#include "models/ordered_json.h"

ChatwootCable::ChatwootCable(QString address, QString pubsubToken, qint64 accountId, qint64 userId,
                             std::chrono::milliseconds reconnectDelay,
                             std::chrono::milliseconds presenceInterval,
                             std::chrono::milliseconds silenceLimit,
                             std::chrono::milliseconds confirmLimit, QObject *parent)
    : QObject(parent)
    , m_address(std::move(address))
    , m_pubsubToken(std::move(pubsubToken))
    , m_accountId(accountId)
    , m_userId(userId)
    , m_reconnectDelay(reconnectDelay)
    , m_silenceLimit(silenceLimit) {
    qRegisterMetaType<CableEvent>();
    // Built once, because subscribe, unsubscribe and presence commands must all carry the same
    // text for the server to match them to one subscription.
    m_identifier = QString::fromUtf8(identifier());
    // The server counts an agent as online only while its client keeps refreshing presence.
    m_presenceTimer.setInterval(presenceInterval);
    QObject::connect(&m_presenceTimer, &QTimer::timeout, this, &ChatwootCable::_sendPresence);
    m_confirmTimer.setSingleShot(true);
    m_confirmTimer.setInterval(confirmLimit);
    QObject::connect(&m_confirmTimer, &QTimer::timeout, this, &ChatwootCable::_onUnconfirmed);
    m_resubscribeTimer.setSingleShot(true);
    // The socket may have gone while this timer ran. Then nothing is sent here, and subscribe() is
    // called once a socket is up again.
    QObject::connect(&m_resubscribeTimer, &QTimer::timeout, this, [this] {
        if (!m_disposed && m_connection && m_connection->isOpen())
            subscribe();
    });
}

ChatwootCable::~ChatwootCable() {
    if (!m_disposed)
        dispose();
}

void ChatwootCable::connect() {
    // Cleared before attaching, since subscribe() and receive() do nothing while it is set.
    m_disposed = false;
    m_connection = CableConnection::attach(this, m_address, m_pubsubToken, m_userId,
                                           {m_reconnectDelay, m_silenceLimit});
}

void ChatwootCable::dispose() {
    if (m_disposed && !m_connection)
        return;
    m_disposed = true;
    m_presenceTimer.stop();
    m_confirmTimer.stop();
    m_resubscribeTimer.stop();
    if (CableConnection *connection = m_connection) {
        // The member is emptied before the last calls, so anything that reenters this object finds
        // no connection. The unsubscribe must go out before detach(), which may close the socket.
        m_connection = nullptr;
        connection->send(OrderedJson()
                             .add(u"command", QStringLiteral("unsubscribe"))
                             .add(u"identifier", m_identifier)
                             .toJson());
        connection->detach(this);
    }
    // Set directly instead of through _setConnected(), so disposal is announced by finished() and
    // not by connectedChanged(false).
    m_connected = false;
    emit finished();
}

QByteArray ChatwootCable::identifier() const {
    return OrderedJson()
        .add(u"channel", QStringLiteral("RoomChannel"))
        .add(u"pubsub_token", m_pubsubToken)
        .add(u"account_id", m_accountId)
        .add(u"user_id", m_userId)
        .toJson();
}

void ChatwootCable::subscribe() {
    if (m_disposed)
        return;
    // A retry still waiting from an earlier timeout would otherwise send a second subscribe after
    // this one.
    m_resubscribeTimer.stop();
    _send(OrderedJson()
              .add(u"command", QStringLiteral("subscribe"))
              .add(u"identifier", m_identifier)
              .toJson());
    // The real server answers a subscription it cannot take with nothing at all.
    m_confirmTimer.start();
}

void ChatwootCable::_sendPresence() {
    _send(OrderedJson()
              .add(u"command", QStringLiteral("message"))
              .add(u"identifier", m_identifier)
              .add(u"data", QStringLiteral("{\"action\":\"update_presence\"}"))
              .toJson());
}

void ChatwootCable::_send(const QByteArray &json) {
    if (m_connection)
        m_connection->send(json);
}

void ChatwootCable::receive(const CableFrame &frame) {
    if (m_disposed)
        return;
    switch (frame.kind) {
    case CableFrame::Kind::Ignored:
        return;
    case CableFrame::Kind::Confirmed:
        m_confirmTimer.stop();
        _setConnected(true);
        return;
    case CableFrame::Kind::Rejected:
        // A clear no: trying again would only hear it again.
        m_confirmTimer.stop();
        _setConnected(false);
        return;
    case CableFrame::Kind::Event:
        break;
    }
    if (!CableFrame::belongsTo(frame.event.data, m_accountId))
        return;
    // The lambda holds its own copy of the event because the frame is only borrowed for this call.
    // Disposal is tested again at delivery, as dispose() can run while the event waits in the
    // queue.
    QMetaObject::invokeMethod(
        this,
        [this, event = frame.event] {
            if (!m_disposed)
                emit eventReceived(event);
        },
        Qt::QueuedConnection);
}

void ChatwootCable::lost() {
    m_confirmTimer.stop();
    // Both timers belong to the socket that went away; the next one starts afresh with
    // subscribe().
    m_resubscribeTimer.stop();
    _setConnected(false);
}

// Alone on the socket, a subscription that is never confirmed may as well be a dead socket;
// beside live ones, only this account is tried again. The server ignores a second subscribe of
// a known identifier, so it is dropped first.
void ChatwootCable::_onUnconfirmed() {
    if (m_disposed || !m_connection)
        return;
    if (!m_connection->othersLive(this)) {
        m_connection->restart();
        return;
    }
    _send(OrderedJson()
              .add(u"command", QStringLiteral("unsubscribe"))
              .add(u"identifier", m_identifier)
              .toJson());
    // The confirm timer is single-shot and starts again only in subscribe(). With a 3 s delay and
    // a 10 s limit, an account that is never confirmed is tried about every 13 s.
    m_resubscribeTimer.start(m_connection->reconnectDelay());
}

void ChatwootCable::_setConnected(bool value) {
    if (value == m_connected)
        return;
    m_connected = value;
    if (value) {
        // Sent at once because the timer's first tick comes a whole interval later, 15 s by
        // default.
        _sendPresence();
        m_presenceTimer.start();
    } else {
        m_presenceTimer.stop();
    }
    emit connectedChanged(value);
}
