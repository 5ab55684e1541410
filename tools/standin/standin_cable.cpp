#include "standin_cable.h"

#include <QAbstractHttpServer>
#include <QNetworkRequest>
#include <QUrl>
#include <QWebSocket>

StandinCable::StandinCable(QAbstractHttpServer *http, QObject *parent)
    : QObject(parent)
    , m_http(http) {
    // QAbstractHttpServer 6.4 upgrades a websocket request on any path, and only while this
    // signal has a receiver.
    connect(m_http, &QAbstractHttpServer::newWebSocketConnection, this,
            &StandinCable::acceptPending);
}

QList<QWebSocket *> StandinCable::clients() const {
    return m_clients;
}

static RecordedRequest recordedUpgrade(const QWebSocket &socket) {
    const QNetworkRequest request = socket.request();
    RecordedRequest recorded;
    recorded.method = "GET";
    recorded.path = socket.requestUrl().path(QUrl::FullyDecoded);
    recorded.query = socket.requestUrl().query(QUrl::FullyEncoded).toUtf8();
    for (const QByteArray &name : request.rawHeaderList())
        recorded.headers.append({name, request.rawHeader(name)});
    return recorded;
}

void StandinCable::acceptPending() {
    while (m_http->hasPendingWebSocketConnections())
        accept(m_http->nextPendingWebSocketConnection().release());
}

void StandinCable::accept(QWebSocket *socket) {
    socket->setParent(this);
    emit handshake(recordedUpgrade(*socket));
    connect(socket, &QWebSocket::disconnected, this, [this, socket] {
        m_clients.removeOne(socket);
        socket->deleteLater();
    });
    if (socket->requestUrl().path() != QLatin1String("/cable")) {
        socket->close(QWebSocketProtocol::CloseCodePolicyViolated);
        return;
    }
    m_clients.append(socket);
    socket->sendTextMessage(QStringLiteral(R"({"type":"welcome"})"));
}
