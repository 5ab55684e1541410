#pragma once

#include "services/cable_event.h"

#include <QObject>
#include <QSet>

class OpenChats;

// The conversations of one account with customer messages the agent has not seen: those the
// lists showed unread, and those a customer wrote in since, without a chat of them on screen;
// a conversation leaves once its chat is seen. It asks the server nothing, so it serves
// accounts that only listen in the background too.
class UnreadConversations : public QObject {
    Q_OBJECT
public:
    explicit UnreadConversations(const OpenChats *chats, QObject *parent = nullptr);

    void onEvent(const CableEvent &event);
    // What a loaded list row says of its conversation ("unread_count").
    void seed(qint64 conversationId, bool unread);
    int count() const { return int(m_ids.size()); }
    bool contains(qint64 conversationId) const { return m_ids.contains(conversationId); }

signals:
    void countChanged(int count);

private:
    void set(qint64 conversationId, bool unread);

    const OpenChats *m_chats;
    QSet<qint64> m_ids;
};
