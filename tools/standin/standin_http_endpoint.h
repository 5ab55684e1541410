#pragma once

#include <QAbstractHttpServer>
#include <QHttpServerResponder>

#include <functional>

// The HTTP side of the stand-in server. It takes the low-level QAbstractHttpServer rather than
// QHttpServer so that every request, routed or not, reaches one handler first: the recorder and
// the overrides must see requests for paths that have no route. The handler owns the responder
// and may answer later.
class StandinHttpEndpoint : public QAbstractHttpServer {
    Q_OBJECT
public:
    using Handler = std::function<void(const QHttpServerRequest &, QHttpServerResponder &&)>;

    explicit StandinHttpEndpoint(Handler handler, QObject *parent = nullptr);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    Handler m_handler;
};
