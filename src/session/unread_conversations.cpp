/*
 * Keeps a set of unread conversation ids, fed by live events, loaded list rows and the signal that
 * a chat was seen. All three go through set(), which alone announces a new count.
 */
#include "unread_conversations.h"

#include "open_chats.h"

#include <QJsonValue>

UnreadConversations::UnreadConversations(const OpenChats *chats, QObject *parent)
    : QObject(parent)
    , m_chats(chats) {
    connect(chats, &OpenChats::seenChanged, this, [this](qint64 conversationId, bool seen) {
        if (seen)
            set(conversationId, false);
    });
}

void UnreadConversations::onEvent(const CableEvent &event) {
    if (event.name != QLatin1String("message.created"))
        return;
    const QJsonObject &data = event.data;
    const QJsonValue type = data.value(QStringLiteral("message_type"));
    // The type may come as the number 0 or as a word; the -1 default keeps a fraction from passing
    // as 0.
    const bool incoming = (type.isDouble() && type.toInteger(-1) == 0) ||
                          type.toString() == QLatin1String("incoming");
    if (!incoming || data.value(QStringLiteral("private")) == QJsonValue(true))
        return;
    const qint64 conversationId = data.value(QStringLiteral("conversation_id")).toInteger();
    if (conversationId > 0 && !m_chats->isSeen(conversationId))
        set(conversationId, true);
}

// A row saying unread cannot mark a chat that is being seen, but a row saying read clears it
// regardless.
void UnreadConversations::seed(qint64 conversationId, bool unread) {
    if (unread && m_chats->isSeen(conversationId))
        return;
    set(conversationId, unread);
}

void UnreadConversations::set(qint64 conversationId, bool unread) {
    const qsizetype before = m_ids.size();
    if (unread)
        m_ids.insert(conversationId);
    else
        m_ids.remove(conversationId);
    // Adding an id twice or removing an absent one leaves the size alone, so no signal goes out.
    if (m_ids.size() != before)
        emit countChanged(count());
}
