#pragma once

#include "models/chat_message.h"

#include <QList>
#include <QObject>

// The messages of one conversation, oldest first and ascending by id: what the newest page,
// older pages and live events each bring, merged by id. Whatever order their answers land in,
// a message the server has sent stays: a reload that predates a live message keeps it, and a
// page that would leave a hole below what is held is not taken. Views follow the changes
// through the signals, which come in pairs around each change like a model's.
//
// After the server's messages come the agent's own that are not sent yet (from the outbox),
// in the order they were written; each is told by its echo id and gives way to the server's
// message that carries that id.
class MessageStore : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The server's messages.
    const QList<ChatMessage> &messages() const { return m_messages; }
    // The messages not sent yet.
    const QList<ChatMessage> &pending() const { return m_pending; }
    // Every row: the server's messages, then the pending ones.
    int rowCount() const { return int(m_messages.size() + m_pending.size()); }
    const ChatMessage &row(int row) const;
    bool isEmpty() const { return m_messages.isEmpty(); }
    // The oldest message held; 0 when none is.
    qint64 oldestId() const { return m_messages.isEmpty() ? 0 : m_messages.constFirst().id; }
    // Older messages than the first held may exist on the server.
    bool hasOlder() const { return m_hasOlder; }

    // Everything held becomes `messages` (sorted by id), as from a newest page.
    void replace(QList<ChatMessage> messages, bool hasOlder = true);
    // The newest page, sorted by id; `full` when the server may hold older ones. When it
    // reaches into what is held, it merges in and the older pages read stay; otherwise it
    // takes their place, with any message newer than the page that came live meanwhile.
    void takeNewest(const QList<ChatMessage> &page, bool full);
    // A page of messages older than `before`, sorted by id; false, and nothing taken, when
    // `before` is no longer the oldest held (a reload replaced the rows in between).
    bool takeOlder(qint64 before, const QList<ChatMessage> &page, bool full);
    // A live message; false when its id is held already.
    bool takeLive(const ChatMessage &message);
    // A held message changed; false when its id is not held.
    bool takeUpdate(const ChatMessage &message);

    // A message of the agent's not sent yet, told by its echo id: a new one goes last, one
    // already pending takes the new state in place.
    void showPending(const ChatMessage &message);
    // The pending message of `echoId` goes (sent, or discarded); false when none is shown.
    bool dropPending(const QString &echoId);

signals:
    void aboutToInsert(int first, int last);
    void inserted();
    void aboutToReset();
    void wasReset();
    void changed(int row);
    void aboutToRemove(int first, int last);
    void removed();

private:
    // The row of `id`, or where it would go.
    qsizetype lowerBound(qint64 id) const;
    // Inserts the message in its place, or replaces the held one of its id when `update`.
    bool merge(const ChatMessage &message, bool update);
    void insertRun(qsizetype at, const QList<ChatMessage> &run);

    QList<ChatMessage> m_messages;
    QList<ChatMessage> m_pending;
    bool m_hasOlder = true;
    // The newest id known to follow what is held without a gap: that of the newest page
    // taken. Live messages come after it in order only while the connection held.
    qint64 m_contiguousUpTo = 0;
};
