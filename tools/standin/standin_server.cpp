#include "standin_server.h"

#include "standin_cable.h"
#include "standin_delivery.h"
#include "standin_demo_data.h"
#include "standin_http_endpoint.h"
#include "standin_routes.h"

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

StandinServer::StandinServer(QObject *parent)
    : QObject(parent)
    , m_data(StandinDemoData::build(StandinDemoData::fixedClock()))
    , m_token(QStringLiteral("ruv-standin-token")) {
    StandinHttpEndpoint::Handlers handlers;
    handlers.request = [this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
        handle(request, std::move(responder));
    };
    handlers.upgrade = [this](const QHttpServerRequest &request, QTcpSocket *socket) {
        return upgrade(request, socket);
    };
    m_http = new StandinHttpEndpoint(std::move(handlers), this);
    m_cable = new StandinCable(m_http, m_data, std::chrono::seconds(3), this);
    m_data.onEvent = m_cable->eventSink();

    addProfileRoutes(m_router);
    addMediaRoutes(m_router);
    addConversationRoutes(m_router);
    addConversationActionRoutes(m_router);
    addMessageRoutes(m_router);
    addContactRoutes(m_router);
    addDirectoryRoutes(m_router);
    addLabelRoutes(m_router);
    addCannedRoutes(m_router);
    addReachRoutes(m_router);
    addNotificationRoutes(m_router);
    addTypingRoutes(m_router);
    addSearchRoutes(m_router);
}

StandinServer::~StandinServer() = default;

bool StandinServer::listen(quint16 port) {
    m_port = m_http->listen(QHostAddress::LocalHost, port);
    if (m_port != 0)
        m_data.setMediaOrigin(baseUrl());
    return m_port != 0;
}

quint16 StandinServer::port() const {
    return m_port;
}

QString StandinServer::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QString StandinServer::token() const {
    return m_token;
}

void StandinServer::setToken(const QString &token) {
    m_token = token;
}

StandinData &StandinServer::data() {
    return m_data;
}

QList<RecordedRequest> StandinServer::requests() const {
    return m_requests;
}

void StandinServer::clearRequests() {
    m_requests.clear();
}

void StandinServer::overrideRoute(const QByteArray &method, const QString &path,
                                  const RouteOverride &answer) {
    m_overrides.insert({method, path}, answer);
}

void StandinServer::clearOverrides() {
    m_overrides.clear();
}

StandinCable &StandinServer::cable() {
    return *m_cable;
}

static StandinReply replyFrom(const RouteOverride &answer) {
    return {answer.status, answer.body, answer.contentType, answer.headers};
}

RecordedRequest StandinServer::record(const QHttpServerRequest &httpRequest) {
    m_requests.append(RecordedRequest::fromHttp(httpRequest));
    return m_requests.last();
}

RouteOverride StandinServer::overrideFor(const RecordedRequest &request) const {
    return m_overrides.value({request.method, request.path});
}

void StandinServer::handle(const QHttpServerRequest &httpRequest,
                           QHttpServerResponder &&responder) {
    const RecordedRequest request = record(httpRequest);
    const RouteOverride answer = overrideFor(request);
    // Data replaced wholesale (the demo does so) comes without the hook, and the events of
    // writes must still reach the cable.
    if (!m_data.onEvent)
        m_data.onEvent = m_cable->eventSink();
    StandinReply reply;
    if (answer.status != 0)
        reply = replyFrom(answer);
    else if (!answer.drop) // a dropped request is not handled, so it changes no data
        reply = m_router.answer(request, m_data, m_token);

    // The reply is written straight to the socket (see StandinReply::writeTo). The socket
    // belongs to the HTTP server and is deleted when the client hangs up, so a late answer
    // checks it is still there.
    QPointer<QTcpSocket> socket = responder.socket();
    auto deliver = [socket, reply = std::move(reply), drop = answer.drop] {
        if (!socket)
            return;
        if (drop)
            socket->abort();
        else
            reply.writeTo(socket);
    };
    if (const int delay = answer.delayMs + m_latencyMs; delay > 0)
        QTimer::singleShot(delay, this, std::move(deliver));
    else
        deliver();
    // What the channel refuses turns failed after the reply that stored it.
    if (!m_data.undelivered.isEmpty())
        QTimer::singleShot(0, this, [this] { StandinDelivery::failMarked(m_data); });
}

// An upgrade is accepted or refused at once (the HTTP server closes a refused socket right
// after this returns), so an override's delay does not apply to it.
bool StandinServer::upgrade(const QHttpServerRequest &httpRequest, QTcpSocket *socket) {
    const RecordedRequest request = record(httpRequest);
    const RouteOverride answer = overrideFor(request);
    if (answer.drop) {
        socket->abort();
        return false;
    }
    if (answer.status != 0) {
        replyFrom(answer).writeTo(socket);
        return false;
    }
    if (m_cable->serves(request.path))
        return m_cable->admit(socket);
    m_router.answer(request, m_data, m_token).writeTo(socket);
    return false;
}
