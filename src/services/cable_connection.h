#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>

class ChatwootCable;
class QWebSocket;

// One Action Cable websocket to one server for one agent, shared by the cables of all the
// agent's accounts there: the agent's one stream carries every account's events, so a second
// socket would only bring the same frames again. Each cable keeps its own subscription (the
// server checks the agent's membership per account), its confirmation and its presence; the
// socket, its silence watchdog and the reconnects belong here.
//
// It opens with its first cable and closes, for good, when the last one leaves.
class CableConnection : public QObject {
    Q_OBJECT
public:
    struct Timing {
        std::chrono::milliseconds reconnectDelay;
        std::chrono::milliseconds silenceLimit;
    };

    // The connection for this agent on this server, opened if none is (with this timing; a
    // running one keeps its own); the cable is subscribed as soon as the socket is up (at once
    // when it is already).
    static CableConnection *attach(ChatwootCable *cable, const QString &address,
                                   const QString &pubsubToken, qint64 userId, Timing timing);
    // Unsubscribes the cable; the last one to leave closes the socket.
    void detach(ChatwootCable *cable);

    bool isOpen() const;
    // Sends a command; dropped while the socket is not open (the next connection subscribes
    // again anyway).
    void send(const QByteArray &json);
    // The connection is lost for everyone: the socket goes and another is tried after the delay.
    void restart();
    // Whether another cable than this one is confirmed on the socket: one account the server
    // will not take must not cost the others their connection.
    bool othersLive(const ChatwootCable *cable) const;
    std::chrono::milliseconds reconnectDelay() const { return m_timing.reconnectDelay; }

private:
    CableConnection(QString address, QString pubsubToken, qint64 userId, Timing timing);
    ~CableConnection() override;

    void open();
    void onText(const QString &frame);
    void dropSocket();

    QString m_address;
    QString m_pubsubToken;
    qint64 m_userId;
    Timing m_timing;
    QList<QPointer<ChatwootCable>> m_cables;
    QPointer<QWebSocket> m_socket;
    QTimer m_reconnectTimer;
    QTimer m_silenceTimer; // restarted by every frame
};
