#include "chatwoot_cable.h"

#include "cable_frame.h"
#include "models/ordered_json.h"

#include <QRandomGenerator>
#include <QWebSocket>

namespace {

// Up to a quarter more than the delay: after a server restart, its agents come back spread over
// a moment instead of all in the same second.
std::chrono::milliseconds withJitter(std::chrono::milliseconds delay) {
    const qint64 spread = QRandomGenerator::global()->bounded(qint64(delay.count() / 4) + 1);
    return delay + std::chrono::milliseconds(spread);
}

} // namespace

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
    , m_reconnectDelay(reconnectDelay) {
    qRegisterMetaType<CableEvent>();
    m_reconnectTimer.setSingleShot(true);
    QObject::connect(&m_reconnectTimer, &QTimer::timeout, this, [this] {
        if (!m_disposed)
            _open();
    });
    // The server counts an agent as online only while its client keeps refreshing presence.
    m_presenceTimer.setInterval(presenceInterval);
    QObject::connect(&m_presenceTimer, &QTimer::timeout, this, &ChatwootCable::_sendPresence);
    // A connection the server has stopped answering is dropped like one it closed: the socket
    // itself may not notice for minutes.
    for (QTimer *watchdog : {&m_silenceTimer, &m_confirmTimer}) {
        watchdog->setSingleShot(true);
        QObject::connect(watchdog, &QTimer::timeout, this, &ChatwootCable::_scheduleReconnect);
    }
    m_silenceTimer.setInterval(silenceLimit);
    m_confirmTimer.setInterval(confirmLimit);
}

ChatwootCable::~ChatwootCable() {
    if (!m_disposed)
        dispose();
}

void ChatwootCable::connect() {
    m_disposed = false;
    _open();
}

void ChatwootCable::dispose() {
    if (m_disposed && !m_socket)
        return;
    m_disposed = true;
    m_reconnectTimer.stop();
    m_presenceTimer.stop();
    dropSocket(); // and its watchdogs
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

void ChatwootCable::_open() {
    dropSocket();
    auto *socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    m_socket = socket;
    // Qt checks the announced length before reading a frame, so nothing past this is stored;
    // it then closes the connection, which reconnects.
    socket->setMaxAllowedIncomingFrameSize(MaxIncomingSize);
    socket->setMaxAllowedIncomingMessageSize(MaxIncomingSize);
    // Handlers are connected before open(): a frame right after the handshake must not be lost.
    QObject::connect(socket, &QWebSocket::connected, this, [this] {
        if (m_disposed)
            return;
        _subscribe();
    });
    // Every frame counts as a sign of life, the pieces of a long message too.
    QObject::connect(socket, &QWebSocket::textFrameReceived, this,
                     [this] { m_silenceTimer.start(); });
    QObject::connect(socket, &QWebSocket::binaryFrameReceived, this,
                     [this] { m_silenceTimer.start(); });
    QObject::connect(socket, &QWebSocket::textMessageReceived, this, &ChatwootCable::_onData);
    QObject::connect(socket, &QWebSocket::disconnected, this, &ChatwootCable::_scheduleReconnect);
    QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
                     [this](QAbstractSocket::SocketError) { _scheduleReconnect(); });
    // Counted from here, so that a handshake that never completes ends too.
    m_silenceTimer.start();
    socket->open(QUrl(m_address));
}

void ChatwootCable::_subscribe() {
    _send(OrderedJson()
              .add(u"command", QStringLiteral("subscribe"))
              .add(u"identifier", QString::fromUtf8(identifier()))
              .toJson());
    // The real server answers a subscription it cannot take with nothing at all.
    m_confirmTimer.start();
}

void ChatwootCable::_sendPresence() {
    _send(OrderedJson()
              .add(u"command", QStringLiteral("message"))
              .add(u"identifier", QString::fromUtf8(identifier()))
              .add(u"data", QStringLiteral("{\"action\":\"update_presence\"}"))
              .toJson());
}

void ChatwootCable::_send(const QByteArray &json) {
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    m_socket->sendTextMessage(QString::fromUtf8(json));
}

void ChatwootCable::_onData(const QString &frame) {
    CableFrame decoded = CableFrame::decode(frame);
    switch (decoded.kind) {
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
    if (!CableFrame::belongsTo(decoded.event.data, m_accountId))
        return;
    QMetaObject::invokeMethod(
        this,
        [this, event = std::move(decoded.event)] {
            if (!m_disposed)
                emit eventReceived(event);
        },
        Qt::QueuedConnection);
}

void ChatwootCable::_scheduleReconnect() {
    _setConnected(false);
    if (m_disposed)
        return;
    // The first failure signal of a connection ends listening to it; later ones only move the
    // single pending reconnect.
    dropSocket();
    m_reconnectTimer.start(withJitter(m_reconnectDelay));
}

void ChatwootCable::_setConnected(bool value) {
    if (value == m_connected)
        return;
    m_connected = value;
    if (value) {
        _sendPresence();
        m_presenceTimer.start();
    } else {
        m_presenceTimer.stop();
    }
    emit connectedChanged(value);
}

// The watchdogs watch the current socket only, so they go with it.
void ChatwootCable::dropSocket() {
    m_silenceTimer.stop();
    m_confirmTimer.stop();
    if (!m_socket)
        return;
    QWebSocket *socket = m_socket;
    m_socket = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}
