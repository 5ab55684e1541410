#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

class QAbstractHttpServer;
class QTcpSocket;
class QWebSocket;
class StandinData;

// The Action Cable side of the stand-in server, at /cable on the REST port. It speaks as Rails
// with Chatwoot's RoomChannel does: a welcome on connect, a ping every few seconds,
// subscriptions checked against the profile (a bad one is neither confirmed nor rejected),
// presence answers, and every server event on the agent's one stream, whatever its account.
//
// Connections are numbered from 1 in the order they were accepted; the hooks for tests name
// them by that number. Every accessor answers at once from what has happened so far.
class StandinCable : public QObject {
    Q_OBJECT
public:
    static constexpr int AllConnections = 0;
    using EventSink = std::function<void(qint64, const QString &, const QJsonObject &)>;

    StandinCable(QAbstractHttpServer *http, const StandinData &data,
                 std::chrono::milliseconds pingInterval = std::chrono::seconds(3),
                 QObject *parent = nullptr);

    // Whether a websocket upgrade to this path is the cable's.
    bool serves(const QString &path) const;
    // Whether to take an upgrade to the cable's path; a refused one is answered with a 404.
    bool admit(QTcpSocket *socket);

    void setPingInterval(std::chrono::milliseconds interval);

    // Sends one server event to every confirmed subscription, as the real server does: all
    // accounts' events share the agent's stream, so "account_id" in the data tells them apart.
    void broadcast(const QString &event, const QJsonObject &data);
    // The same with a "message" of any shape, for frames the real server would never send.
    void broadcastMessage(const QJsonObject &message);
    // What StandinData::onEvent should be: events of REST writes go out as broadcasts.
    EventSink eventSink();

    // Hooks for tests.
    void pushText(const QString &frame, int connection = AllConnections);
    void pushBinary(const QByteArray &frame, int connection = AllConnections);
    void closeAll(); // server-side close, with a close frame
    void abortAll(); // the TCP connections dropped, without a close frame
    void setRefusing(bool refusing);
    // A server that has hung: upgrades are still accepted, but no welcome, ping, answer or
    // broadcast goes out, on open connections too, until it is turned off again. Frames the
    // clients send are still logged, and the hooks above still push.
    void setSilent(bool silent);
    int connectionCount() const; // accepted so far
    int refusedCount() const;
    QList<int> openConnections() const;
    QStringList framesFrom(int connection) const; // the text frames that client sent
    QStringList frames() const;                   // of every client, in arrival order
    void clearFrames();                           // long runs: the log would only grow
    int presenceRefreshes() const;                // update_presence of confirmed subscriptions

private:
    struct Subscription {
        QString identifier; // as the client sent it, echoed byte for byte
        qint64 accountId = 0;
    };
    struct Connection {
        QWebSocket *socket = nullptr;
        QList<Subscription> subscriptions;
    };
    struct LoggedFrame {
        int connection = 0;
        QString text;
    };

    void acceptPending();
    void accept(QWebSocket *socket);
    void ping();
    void receive(int connection, const QString &frame);
    void subscribe(Connection &connection, const QString &identifier);
    void perform(Connection &connection, const QString &identifier, const QString &data);
    std::optional<qint64> roomAccount(const QString &identifier) const;
    QJsonObject presence(qint64 accountId) const;
    void sendMessage(QWebSocket *socket, const Subscription &subscription,
                     const QJsonObject &message);
    QList<QWebSocket *> socketsFor(int connection) const;
    bool reachesAgent(qint64 accountId, const QJsonObject &data) const;

    QAbstractHttpServer *m_http;
    const StandinData &m_data;
    QTimer m_pingTimer;
    QMap<int, Connection> m_open; // by connection number
    QList<LoggedFrame> m_log;
    int m_connectionCount = 0;
    int m_refusedCount = 0;
    int m_presenceRefreshes = 0;
    bool m_refusing = false;
    bool m_silent = false;
};
