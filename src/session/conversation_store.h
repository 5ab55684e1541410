#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>

#include <optional>

struct CableEvent;

// The account's conversations as its lists last learnt them, by id: from the pages read, and
// kept current by the live events that carry a conversation or a new message of one, with no
// request. Every list of the account shows these objects.
class ConversationStore : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Rows of a page read from the server: they replace what was known of them.
    void take(const QList<QJsonObject> &conversations);
    // A live event of the account; the conversation it changed, if any.
    std::optional<QJsonObject> apply(const CableEvent &event);
    // The agent read the conversation: its unread count is 0 from now.
    void markRead(qint64 conversationId);

    std::optional<QJsonObject> find(qint64 conversationId) const;

    // The events that carry the whole conversation.
    static bool carriesConversation(const QString &eventName);

signals:
    // A conversation changed by an event or by the agent (not by a page).
    void changed(const QJsonObject &conversation);

private:
    QHash<qint64, QJsonObject> m_conversations;
};
