#pragma once

#include <QAbstractHttpServer>
#include <QHttpServerResponder>

#include <functional>

// The HTTP side of the stand-in server. It takes the low-level QAbstractHttpServer rather than
// QHttpServer so that every request, routed or not, reaches one handler first: the recorder and
// the overrides must see requests for paths that have no route.
class StandinHttpEndpoint : public QAbstractHttpServer {
    Q_OBJECT
public:
    struct Handlers {
        // A plain request: the handler owns the responder and may answer later.
        std::function<void(const QHttpServerRequest &, QHttpServerResponder &&)> request;
        // A websocket upgrade. True hands the socket to the websocket server (the handler must
        // not have written anything); false refuses it, and the connection is closed after
        // whatever the handler wrote to the socket.
        std::function<bool(const QHttpServerRequest &, QTcpSocket *)> upgrade;
    };

    explicit StandinHttpEndpoint(Handlers handlers, QObject *parent = nullptr);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    Handlers m_handlers;
};
