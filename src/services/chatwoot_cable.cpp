#include "chatwoot_cable.h"

#include "cable_frame.h"
#include "models/ordered_json.h"

#include <QWebSocket>

ChatwootCable::ChatwootCable(QString address, QString pubsubToken, qint64 accountId, qint64 userId,
                             std::chrono::milliseconds reconnectDelay,
                             std::chrono::milliseconds presenceInterval, QObject *parent)
    : QObject(parent)
    , m_address(std::move(address))
    , m_pubsubToken(std::move(pubsubToken))
    , m_accountId(accountId)
    , m_userId(userId) {
    qRegisterMetaType<CableEvent>();
    m_reconnectTimer.setSingleShot(true);
    m_reconnectTimer.setInterval(reconnectDelay);
    QObject::connect(&m_reconnectTimer, &QTimer::timeout, this, [this] {
        if (!m_disposed)
            _open();
    });
    // The server counts an agent as online only while its client keeps refreshing presence.
    m_presenceTimer.setInterval(presenceInterval);
    QObject::connect(&m_presenceTimer, &QTimer::timeout, this, &ChatwootCable::_sendPresence);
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
    dropSocket();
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
    // Handlers are connected before open(): a frame right after the handshake must not be lost.
    QObject::connect(socket, &QWebSocket::connected, this, [this] {
        if (m_disposed)
            return;
        _subscribe();
    });
    QObject::connect(socket, &QWebSocket::textMessageReceived, this, &ChatwootCable::_onData);
    QObject::connect(socket, &QWebSocket::disconnected, this, &ChatwootCable::_scheduleReconnect);
    QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
                     [this](QAbstractSocket::SocketError) { _scheduleReconnect(); });
    socket->open(QUrl(m_address));
}

void ChatwootCable::_subscribe() {
    _send(OrderedJson()
              .add(u"command", QStringLiteral("subscribe"))
              .add(u"identifier", QString::fromUtf8(identifier()))
              .toJson());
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
        _setConnected(true);
        return;
    case CableFrame::Kind::Rejected:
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
    m_reconnectTimer.start();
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

void ChatwootCable::dropSocket() {
    if (!m_socket)
        return;
    QWebSocket *socket = m_socket;
    m_socket = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}
