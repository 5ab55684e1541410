#include "standin_http_endpoint.h"

#include <QHttpServerRequest>

StandinHttpEndpoint::StandinHttpEndpoint(Handlers handlers, QObject *parent)
    : QAbstractHttpServer(parent)
    , m_handlers(std::move(handlers)) {}

static bool isWebSocketUpgrade(const QHttpServerRequest &request) {
    return request.value("connection").toLower().contains("upgrade") &&
           request.value("upgrade").compare("websocket", Qt::CaseInsensitive) == 0;
}

// QAbstractHttpServer 6.4 passes a websocket upgrade through here too, and hands the socket to
// its websocket server only when this returns true; otherwise it calls missingHandler and
// closes the connection.
bool StandinHttpEndpoint::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) {
    if (isWebSocketUpgrade(request))
        return m_handlers.upgrade(request, socket);
    m_handlers.request(request, makeResponder(request, socket));
    return true;
}

void StandinHttpEndpoint::missingHandler(const QHttpServerRequest &, QTcpSocket *) {
    // Reached only for refused upgrades, which the upgrade handler has answered already.
}
