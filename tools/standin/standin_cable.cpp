#include "standin_cable.h"

#include <QAbstractHttpServer>
#include <QWebSocket>

StandinCable::StandinCable(QAbstractHttpServer *http, QObject *parent)
    : QObject(parent)
    , m_http(http) {
    // QAbstractHttpServer 6.4 hands over an accepted upgrade only while this signal has a
    // receiver.
    connect(m_http, &QAbstractHttpServer::newWebSocketConnection, this,
            &StandinCable::acceptPending);
}

bool StandinCable::serves(const QString &path) const {
    return path == QLatin1String("/cable");
}

QList<QWebSocket *> StandinCable::clients() const {
    return m_clients;
}

void StandinCable::acceptPending() {
    while (m_http->hasPendingWebSocketConnections())
        accept(m_http->nextPendingWebSocketConnection().release());
}

void StandinCable::accept(QWebSocket *socket) {
    socket->setParent(this);
    m_clients.append(socket);
    connect(socket, &QWebSocket::disconnected, this, [this, socket] {
        m_clients.removeOne(socket);
        socket->deleteLater();
    });
    socket->sendTextMessage(QStringLiteral(R"({"type":"welcome"})"));
}
