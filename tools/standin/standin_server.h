#pragma once

#include "standin_data.h"
#include "standin_request.h"
#include "standin_router.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

class QHttpServerRequest;
class QHttpServerResponder;
class QTcpSocket;
class StandinCable;
class StandinHttpEndpoint;

// How the server answers one route instead of its normal handling (tests set these).
struct RouteOverride {
    int status = 0;  // 0: answer normally (only delay/drop apply)
    QByteArray body; // raw body to answer with
    QByteArray contentType = "application/json; charset=utf-8";
    QList<QPair<QByteArray, QByteArray>>
        headers;       // extra headers, e.g. {"Location", "http://127.0.0.1:9/x"}
    int delayMs = 0;   // answer this much later (non-blocking, event-loop timer)
    bool drop = false; // close the connection without any answer
};

// A Chatwoot server on loopback with in-memory data: REST under /api/v1 and the cable at
// /cable on the same port. Tests start it in-process; ruv-demo-server runs it on its own.
class StandinServer : public QObject {
    Q_OBJECT
public:
    explicit StandinServer(QObject *parent = nullptr);
    ~StandinServer() override;

    bool listen(quint16 port = 0); // 127.0.0.1; port 0 lets the system choose
    quint16 port() const;
    QString baseUrl() const; // "http://127.0.0.1:<port>"
    QString token() const;   // the accepted api_access_token
    void setToken(const QString &token);
    StandinData &data(); // the in-memory data, mutable by tests

    QList<RecordedRequest> requests() const; // in arrival order, overridden ones included
    void clearRequests();

    // method "GET"/"POST"/...; path exact (no query), e.g. "/api/v1/profile"
    void overrideRoute(const QByteArray &method, const QString &path, const RouteOverride &answer);
    void clearOverrides();
    // Every HTTP answer comes this much later, as from a server far away (benchmarks).
    void setLatency(int ms) { m_latencyMs = ms; }

    // The Action Cable side, for tests that push frames, close sockets or refuse connections.
    StandinCable &cable();

private:
    RecordedRequest record(const QHttpServerRequest &httpRequest);
    RouteOverride overrideFor(const RecordedRequest &request) const;
    void handle(const QHttpServerRequest &httpRequest, QHttpServerResponder &&responder);
    bool upgrade(const QHttpServerRequest &httpRequest, QTcpSocket *socket);

    StandinHttpEndpoint *m_http = nullptr;
    StandinCable *m_cable = nullptr;
    StandinRouter m_router;
    StandinData m_data;
    QString m_token;
    quint16 m_port = 0;
    int m_latencyMs = 0;
    QList<RecordedRequest> m_requests;
    QHash<QPair<QByteArray, QString>, RouteOverride> m_overrides;
};
