#include "standin_http_endpoint.h"

StandinHttpEndpoint::StandinHttpEndpoint(Handler handler, QObject *parent)
    : QAbstractHttpServer(parent)
    , m_handler(std::move(handler)) {}

bool StandinHttpEndpoint::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) {
    m_handler(request, makeResponder(request, socket));
    return true;
}

void StandinHttpEndpoint::missingHandler(const QHttpServerRequest &, QTcpSocket *) {
    // Never reached: handleRequest takes every request.
}
