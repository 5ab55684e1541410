#pragma once

#include "models/chat_message.h"
#include "session/message_store.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>

// A view of the messages of one conversation, oldest first and ascending by id, one row each:
// the rows are those of a MessageStore (its own until given the conversation's one), and the
// editing calls below go to that store.
class ChatTimelineModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        MessageRole = Qt::UserRole + 1, // the ChatMessage
        IdRole,
        WriterRole, // see writerName()
    };

    explicit ChatTimelineModel(QObject *parent = nullptr);

    // Shows `store` (null: a store of its own again), which outlives the model or tells it
    // by being destroyed.
    void setStore(MessageStore *store);
    MessageStore *store() const { return m_store; }

    void setMessages(const QList<ChatMessage> &messages);
    // A page of messages older than the first row.
    void prependOlder(const QList<ChatMessage> &older);
    // A live message; one whose id is already shown is left out.
    void append(const ChatMessage &message);
    // A shown message changed (its delivery state, its text, its deletion): its row takes the
    // new one in place. False when no row shows that id.
    bool update(const ChatMessage &message);
    // The server's messages, without the pending ones.
    const QList<ChatMessage> &messages() const;
    // The message of a row, pending ones included.
    const ChatMessage &at(int row) const { return m_store->row(row); }
    // A number that changes whenever the row's message, or how it is shown, changes, and is
    // never given to another row of any timeline: what a row was measured at can be told
    // current without looking at its content.
    quint64 revision(int row) const { return m_revisions.at(row); }

    // The signed-in agent: that agent's own messages speak as "Você", those of every other
    // agent and of a bot by name. 0 (unknown) takes every agent's message as the agent's own.
    void setMyAgentId(qint64 id);
    qint64 myAgentId() const { return m_myAgentId; }
    // Who an outgoing message names above its text: another agent or a bot; empty for the
    // signed-in agent's own messages, a contact's and activity.
    QString writerName(const ChatMessage &message) const;

    // The time of day a message shows, "HH:mm" in local time, never a date; "" when unknown.
    static QString timeLabel(qint64 createdAt);
    // What a screen reader says for a message: who (`writer`, or "Você" / "Contato" when empty),
    // the text or the attachment kind, the time.
    static QString accessibleText(const ChatMessage &message, const QString &writer = {});
    // The delivery state of an agent's message; empty for the others.
    static QString accessibleStatus(const ChatMessage &message);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    void follow(MessageStore *store);
    void renumber();

    MessageStore *m_own;
    QPointer<MessageStore> m_store;
    QList<QMetaObject::Connection> m_links;
    QList<quint64> m_revisions; // one per row
    int m_insertAt = 0;
    int m_insertCount = 0;
    qint64 m_myAgentId = 0;
};
