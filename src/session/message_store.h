#pragma once

#include "models/chat_message.h"

#include <QList>
#include <QObject>

// The messages of one conversation, oldest first and ascending by id: what the newest page,
// older pages and live events each bring, merged by id. Whatever order their answers land in,
// a message the server has sent stays: a reload that predates a live message keeps it, and a
// page that would leave a hole below what is held is not taken. Views follow the changes
// through the signals, which come in pairs around each change like a model's.
class MessageStore : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const QList<ChatMessage> &messages() const { return m_messages; }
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

signals:
    void aboutToInsert(int first, int last);
    void inserted();
    void aboutToReset();
    void wasReset();
    void changed(int row);

private:
    // The row of `id`, or where it would go.
    qsizetype lowerBound(qint64 id) const;
    // Inserts the message in its place, or replaces the held one of its id when `update`.
    bool merge(const ChatMessage &message, bool update);
    void insertRun(qsizetype at, const QList<ChatMessage> &run);

    QList<ChatMessage> m_messages;
    bool m_hasOlder = true;
    // The newest id known to follow what is held without a gap: that of the newest page
    // taken. Live messages come after it in order only while the connection held.
    qint64 m_contiguousUpTo = 0;
};
