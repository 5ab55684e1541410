#include "cable_connection.h"

#include "cable_frame.h"
#include "chatwoot_cable.h"

#include <QRandomGenerator>
#include <QWebSocket>

#include <algorithm>

namespace {

// Up to a quarter more than the delay: after a server restart, its agents come back spread over
// a moment instead of all in the same second.
std::chrono::milliseconds withJitter(std::chrono::milliseconds delay) {
    const qint64 spread = QRandomGenerator::global()->bounded(qint64(delay.count() / 4) + 1);
    return delay + std::chrono::milliseconds(spread);
}

struct Entry {
    QString address;
    QString pubsubToken;
    qint64 userId;
    CableConnection *connection;
};

QList<Entry> &registry() {
    static QList<Entry> connections;
    return connections;
}

} // namespace

CableConnection *CableConnection::attach(ChatwootCable *cable, const QString &address,
                                         const QString &pubsubToken, qint64 userId, Timing timing) {
    CableConnection *connection = nullptr;
    for (const Entry &entry : std::as_const(registry()))
        if (entry.address == address && entry.pubsubToken == pubsubToken && entry.userId == userId)
            connection = entry.connection;
    if (!connection) {
        connection = new CableConnection(address, pubsubToken, userId, timing);
        registry().append({address, pubsubToken, userId, connection});
    }
    if (!connection->m_cables.contains(cable))
        connection->m_cables.append(cable);
    if (connection->isOpen())
        cable->subscribe();
    else if (!connection->m_socket && !connection->m_reconnectTimer.isActive())
        connection->open();
    return connection;
}

void CableConnection::detach(ChatwootCable *cable) {
    m_cables.removeAll(cable);
    m_cables.removeAll(nullptr);
    if (!m_cables.isEmpty())
        return;
    registry().removeIf([this](const Entry &entry) { return entry.connection == this; });
    m_reconnectTimer.stop();
    dropSocket();
    // Often called from inside one of this connection's own signals.
    deleteLater();
}

CableConnection::CableConnection(QString address, QString pubsubToken, qint64 userId, Timing timing)
    : m_address(std::move(address))
    , m_pubsubToken(std::move(pubsubToken))
    , m_userId(userId)
    , m_timing(timing) {
    m_reconnectTimer.setSingleShot(true);
    connect(&m_reconnectTimer, &QTimer::timeout, this, &CableConnection::open);
    // A connection the server has stopped answering is dropped like one it closed: the socket
    // itself may not notice for minutes.
    m_silenceTimer.setSingleShot(true);
    m_silenceTimer.setInterval(timing.silenceLimit);
    connect(&m_silenceTimer, &QTimer::timeout, this, &CableConnection::restart);
}

CableConnection::~CableConnection() {
    registry().removeIf([this](const Entry &entry) { return entry.connection == this; });
    dropSocket();
}

bool CableConnection::isOpen() const {
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void CableConnection::send(const QByteArray &json) {
    if (isOpen())
        m_socket->sendTextMessage(QString::fromUtf8(json));
}

bool CableConnection::othersLive(const ChatwootCable *cable) const {
    return std::any_of(m_cables.cbegin(), m_cables.cend(), [cable](const auto &other) {
        return other && other != cable && other->isConnected();
    });
}

void CableConnection::open() {
    dropSocket();
    auto *socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    m_socket = socket;
    // Qt checks the announced length before reading a frame, so nothing past this is stored;
    // it then closes the connection, which reconnects.
    socket->setMaxAllowedIncomingFrameSize(ChatwootCable::MaxIncomingSize);
    socket->setMaxAllowedIncomingMessageSize(ChatwootCable::MaxIncomingSize);
    // Handlers are connected before open(): a frame right after the handshake must not be lost.
    connect(socket, &QWebSocket::connected, this, [this] {
        for (const QPointer<ChatwootCable> &cable : QList(m_cables))
            if (cable)
                cable->subscribe();
    });
    // Every frame counts as a sign of life, the pieces of a long message too.
    connect(socket, &QWebSocket::textFrameReceived, this, [this] { m_silenceTimer.start(); });
    connect(socket, &QWebSocket::binaryFrameReceived, this, [this] { m_silenceTimer.start(); });
    connect(socket, &QWebSocket::textMessageReceived, this, &CableConnection::onText);
    connect(socket, &QWebSocket::disconnected, this, &CableConnection::restart);
    connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            [this](QAbstractSocket::SocketError) { restart(); });
    // Counted from here, so that a handshake that never completes ends too.
    m_silenceTimer.start();
    socket->open(QUrl(m_address));
}

// Decoded once for every cable; a frame for one subscription goes to its cable alone.
void CableConnection::onText(const QString &text) {
    const CableFrame frame = CableFrame::decode(text);
    if (frame.kind == CableFrame::Kind::Ignored)
        return;
    // A cable may leave (and this connection end) while the frame is handed round.
    const QPointer<CableConnection> self(this);
    for (const QPointer<ChatwootCable> &cable : QList(m_cables)) {
        if (!self || !m_socket)
            return;
        if (cable && (frame.identifier.isEmpty() || frame.identifier == cable->identifierText()))
            cable->receive(frame);
    }
}

// The first failure signal of a connection ends listening to it; later ones only move the
// single pending reconnect.
void CableConnection::restart() {
    dropSocket();
    for (const QPointer<ChatwootCable> &cable : QList(m_cables))
        if (cable)
            cable->lost();
    if (!m_cables.isEmpty())
        m_reconnectTimer.start(withJitter(m_timing.reconnectDelay));
}

// The watchdog watches the current socket only, so it goes with it.
void CableConnection::dropSocket() {
    m_silenceTimer.stop();
    if (!m_socket)
        return;
    QWebSocket *socket = m_socket;
    m_socket = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}
