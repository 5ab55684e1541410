#pragma once

#include "outbox_entry.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>

class ChatwootApi;
class MessageStore;
struct CableEvent;

// Every message, note and attachment the agent sends in one account. A send is on disk and
// shown in its conversation's timeline as pending before its request starts, and the composer
// is free at once. Sends go out one at a time per conversation, in the order written. The
// server's message that carries a send's echo id (its reply or its live event) takes the
// pending row's place. A refusal marks the row failed with the server's reason until the
// agent retries or discards it; no answer at all keeps it queued until the connection is
// back. Sends never depend on the screen that started them.
//
// After a restart, what waited is sent; one whose request had started is first looked for
// among the conversation's newest messages, since the server does not keep echo ids.
class Outbox : public QObject {
    Q_OBJECT
public:
    struct Account {
        QString serverId;
        qint64 accountId = 0;
        qint64 agentId = 0; // 0: unknown
    };

    // Loads what waited on disk for the account and starts sending it. `retryDelay` is how
    // long a send that got no answer waits before trying again when no reconnect comes first.
    Outbox(ChatwootApi *api, Account account,
           std::chrono::milliseconds retryDelay = std::chrono::seconds(15),
           QObject *parent = nullptr);
    ~Outbox() override;

    // Where the pending rows of a conversation show: its store while one is open, or null.
    void setStoreLookup(std::function<MessageStore *(qint64 conversationId)> lookup);
    // Puts the account's pending messages of the conversation in its new store.
    void showIn(qint64 conversationId, MessageStore *store) const;

    // The echo id of the new send.
    QString sendText(qint64 conversationId, const QString &text, bool isPrivate);
    QString sendFile(qint64 conversationId, const QString &path, bool isPrivate);
    // Files with the caption in one message; past what one message holds, the rest follow in
    // further messages (the caption goes with the first). Their echo ids, in order.
    QStringList sendFiles(qint64 conversationId, const QStringList &paths, const QString &caption,
                          bool isPrivate);
    // A failed send goes again, or goes away.
    void retry(const QString &echoId);
    void discard(const QString &echoId);
    // Forgets every send, on its way or not (its server is being removed).
    void dropAll();

    const QList<OutboxEntry> &entries() const { return m_entries; }
    const OutboxEntry *find(const QString &echoId) const;
    // The conversation's sends that wait for the connection.
    int waitingCount(qint64 conversationId) const;
    // Something is queued or on its way.
    bool isBusy() const;

    // The account's live connection came back (true) or went (false).
    void setConnected(bool connected);
    // A live event of the account: the message of one of these sends arrived.
    void takeEvent(const CableEvent &event);

signals:
    // A send of the conversation changed state, arrived or went.
    void changed(qint64 conversationId);
    // The server refused a send: `text` says so, with its reason.
    void refused(qint64 conversationId, const QString &text);
    void busyChanged(bool busy);

private:
    QString add(OutboxEntry entry);
    OutboxEntry *entry(const QString &echoId);
    void save();
    void pump();
    QCoro::Task<> start(QString echoId);
    // Whether an earlier request of the send reached the server, and its message if it did.
    QCoro::Task<std::optional<ChatMessage>> delivered(OutboxEntry sent);
    void complete(const QString &echoId, const ChatMessage &message);
    void fail(const QString &echoId, const QString &reason);
    void waitForConnection(const QString &echoId);
    void show(const OutboxEntry &entry) const;
    std::function<void(qint64 sent, qint64 total)> uploadProgressOf(const QString &echoId);
    void noteBusy();

    QPointer<ChatwootApi> m_api;
    Account m_account;
    std::chrono::milliseconds m_retryDelay;
    std::function<MessageStore *(qint64)> m_storeOf;
    QList<OutboxEntry> m_entries;
    // No answer came to the last request: the queue waits for the connection.
    bool m_waiting = false;
    bool m_busy = false;
    class QTimer *m_retry;
};
