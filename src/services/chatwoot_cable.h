#pragma once

#include "cable_event.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>

class CableConnection;
struct CableFrame;

// The live connection of one account: its subscription to the agent's RoomChannel, on the
// Action Cable websocket that every account of the agent on that server shares
// (CableConnection). It reconnects by itself after any loss until it is disposed, and never
// reports a failure other than through connectedChanged(false).
//
// A connection counts as lost not only when the socket says so: the server sends a frame at
// least every few seconds (its pings), so a connection that brings nothing for silenceLimit is
// dead. A subscription not confirmed within confirmLimit is tried again: on a fresh connection
// when no other account is live on it, else on the same one after the reconnect delay, so that
// one account the server will not take leaves the others connected. Messages past
// MaxIncomingSize are refused before they are stored, which also ends the connection.
//
// Events arrive through eventReceived, queued so that listeners run after the frame handler
// has returned, in the order the frames arrived. Any number of listeners may connect.
class ChatwootCable : public QObject {
    Q_OBJECT
public:
    // Real servers forget an agent's presence after 20 s at the shortest; a refresh as late as
    // that lets the agent flicker offline whenever a frame is a little slow, so it comes with a
    // margin.
    static constexpr std::chrono::milliseconds ShortestPresenceExpiry = std::chrono::seconds(20);
    static constexpr std::chrono::milliseconds DefaultPresenceInterval = std::chrono::seconds(15);

    ChatwootCable(QString address, QString pubsubToken, qint64 accountId, qint64 userId,
                  std::chrono::milliseconds reconnectDelay = std::chrono::seconds(3),
                  std::chrono::milliseconds presenceInterval = DefaultPresenceInterval,
                  std::chrono::milliseconds silenceLimit = std::chrono::seconds(10),
                  std::chrono::milliseconds confirmLimit = std::chrono::seconds(10),
                  QObject *parent = nullptr);
    ~ChatwootCable() override;

    // Far above any event the server sends; a bigger frame or message ends the connection.
    static constexpr quint64 MaxIncomingSize = 4 * 1024 * 1024;

    // Starts connecting; nothing happens before.
    void connect();
    // Stops everything for good: no reconnect, the subscription dropped (the socket closed when
    // no other account uses it), finished() emitted.
    void dispose();

    bool isConnected() const { return m_connected; }
    bool isDisposed() const { return m_disposed; }
    qint64 accountId() const { return m_accountId; }
    // The subscription identifier: compact JSON text, keys in the order the server echoes.
    QByteArray identifier() const;
    const QString &identifierText() const { return m_identifier; }

    // From the shared connection: the socket is up, a frame for this subscription came, the
    // socket is gone.
    void subscribe();
    void receive(const CableFrame &frame);
    void lost();

signals:
    void eventReceived(const CableEvent &event);
    // Emitted only when the value changes: true once the subscription is confirmed.
    void connectedChanged(bool connected);
    // The event stream has ended (after dispose()).
    void finished();

private:
    void _send(const QByteArray &json);
    void _onUnconfirmed();
    void _setConnected(bool value);
    void _sendPresence();

    QString m_address;
    QString m_pubsubToken;
    qint64 m_accountId;
    qint64 m_userId;
    QString m_identifier;
    std::chrono::milliseconds m_reconnectDelay;
    std::chrono::milliseconds m_silenceLimit;
    QPointer<CableConnection> m_connection;
    QTimer m_presenceTimer;
    QTimer m_confirmTimer;     // from the subscribe command to its confirmation
    QTimer m_resubscribeTimer; // a refused subscription's next try on a shared socket
    bool m_disposed = false;
    bool m_connected = false;
};
