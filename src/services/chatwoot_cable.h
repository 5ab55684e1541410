#pragma once

#include "cable_event.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>

class QWebSocket;

// The live connection of one account: an Action Cable websocket subscribed to the agent's
// RoomChannel. It reconnects by itself a fixed delay after any loss until it is disposed, and
// never reports a failure other than through connectedChanged(false).
//
// Events arrive through eventReceived, queued so that listeners run after the frame handler
// has returned, in the order the frames arrived. Any number of listeners may connect.
class ChatwootCable : public QObject {
    Q_OBJECT
public:
    ChatwootCable(QString address, QString pubsubToken, qint64 accountId, qint64 userId,
                  std::chrono::milliseconds reconnectDelay = std::chrono::seconds(3),
                  std::chrono::milliseconds presenceInterval = std::chrono::seconds(20),
                  QObject *parent = nullptr);
    ~ChatwootCable() override;

    // Starts connecting; nothing happens before.
    void connect();
    // Stops everything for good: no reconnect, the socket closed, finished() emitted.
    void dispose();

    bool isConnected() const { return m_connected; }
    bool isDisposed() const { return m_disposed; }
    qint64 accountId() const { return m_accountId; }
    // The subscription identifier: compact JSON text, keys in the order the server echoes.
    QByteArray identifier() const;

signals:
    void eventReceived(const CableEvent &event);
    // Emitted only when the value changes: true once the subscription is confirmed.
    void connectedChanged(bool connected);
    // The event stream has ended (after dispose()).
    void finished();

private:
    void _open();
    void _subscribe();
    void _send(const QByteArray &json);
    void _onData(const QString &frame);
    void _scheduleReconnect();
    void _setConnected(bool value);
    void _sendPresence();
    void dropSocket();

    QString m_address;
    QString m_pubsubToken;
    qint64 m_accountId;
    qint64 m_userId;
    QPointer<QWebSocket> m_socket;
    QTimer m_reconnectTimer;
    QTimer m_presenceTimer;
    bool m_disposed = false;
    bool m_connected = false;
};
