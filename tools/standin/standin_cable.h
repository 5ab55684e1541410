#pragma once

#include <QList>
#include <QObject>

class QAbstractHttpServer;
class QWebSocket;

// The Action Cable side of the stand-in server, at /cable on the REST port. For now it accepts
// the socket and greets it with {"type":"welcome"}, as Rails does right after the handshake.
class StandinCable : public QObject {
    Q_OBJECT
public:
    explicit StandinCable(QAbstractHttpServer *http, QObject *parent = nullptr);

    // Whether a websocket upgrade to this path is the cable's.
    bool serves(const QString &path) const;
    QList<QWebSocket *> clients() const;

private:
    void acceptPending();
    void accept(QWebSocket *socket);

    QAbstractHttpServer *m_http;
    QList<QWebSocket *> m_clients;
};
