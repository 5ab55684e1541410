/*
 * Holds the raw JSON of each conversation and folds live events into it. Pages enter through
 * take() without a signal, while apply() and markRead() emit changed() with the whole updated
 * object. Only ids above 0 are stored, so an event without a usable id matches nothing.
 */
#include "conversation_store.h"

#include "models/json_values.h"
#include "services/cable_event.h"

namespace {

// A missing or non-integer value becomes 0, which the callers treat as no id.
qint64 idOf(const QJsonObject &object, QLatin1String key) {
    return JsonValues::integer(object.value(key)).value_or(0);
}

} // namespace

bool ConversationStore::carriesConversation(const QString &eventName) {
    static const QStringList names{
        QStringLiteral("conversation.created"), QStringLiteral("conversation.updated"),
        QStringLiteral("conversation.status_changed"), QStringLiteral("assignee.changed"),
        QStringLiteral("team.changed")};
    return names.contains(eventName);
}

void ConversationStore::take(const QList<QJsonObject> &conversations) {
    // The row replaces the held object whole, unlike the merge in apply(); for an id listed twice
    // the last row wins.
    for (const QJsonObject &conversation : conversations)
        if (const qint64 id = idOf(conversation, QLatin1String("id")); id > 0)
            m_conversations.insert(id, conversation);
}

std::optional<QJsonObject> ConversationStore::apply(const CableEvent &event) {
    const QJsonObject &data = event.data;
    if (carriesConversation(event.name)) {
        const qint64 id = idOf(data, QLatin1String("id"));
        if (id <= 0)
            return std::nullopt;
        // The event's object is the conversation as the server has it now; keys it leaves
        // out keep what the list read.
        QJsonObject merged = m_conversations.value(id);
        // The merge is by top-level key: a held unread_count of 3 survives an event that brings
        // only id and status, but a nested object in the event replaces the held one entirely.
        for (auto it = data.constBegin(); it != data.constEnd(); ++it)
            merged.insert(it.key(), it.value());
        m_conversations.insert(id, merged);
        emit changed(merged);
        return merged;
    }
    if (event.name != QLatin1String("message.created"))
        return std::nullopt;
    const qint64 id = idOf(data, QLatin1String("conversation_id"));
    // A message does not carry the full conversation, so one for a conversation not held is
    // dropped instead of creating a partial entry.
    auto found = m_conversations.find(id);
    if (found == m_conversations.end())
        return std::nullopt;
    QJsonObject &conversation = *found;
    const QJsonObject summary = data.value(QLatin1String("conversation")).toObject();
    for (const char *key : {"unread_count", "last_activity_at"}) {
        const QLatin1String name(key);
        if (summary.contains(name))
            conversation.insert(name, summary.value(name));
    }
    constexpr qint64 activity = 2;
    // Activity messages still update the unread count and last activity above, but leave the last
    // message and its timestamp alone.
    const bool isActivity = idOf(data, QLatin1String("message_type")) == activity;
    if (!isActivity) {
        conversation.insert(QLatin1String("last_non_activity_message"), data);
        const QJsonValue createdAt = data.value(QLatin1String("created_at"));
        // Inserting an undefined value would remove the key from the object, so the old timestamp
        // is kept instead.
        if (!createdAt.isUndefined())
            conversation.insert(QLatin1String("timestamp"), createdAt);
    }
    emit changed(conversation);
    return conversation;
}

void ConversationStore::markRead(qint64 conversationId) {
    auto found = m_conversations.find(conversationId);
    // An absent count reads as 0, so repeated calls emit nothing.
    if (found == m_conversations.end() ||
        JsonValues::integer(found->value(QLatin1String("unread_count"))).value_or(0) == 0)
        return;
    found->insert(QLatin1String("unread_count"), 0);
    emit changed(*found);
}

std::optional<QJsonObject> ConversationStore::find(qint64 conversationId) const {
    const auto found = m_conversations.constFind(conversationId);
    if (found == m_conversations.cend())
        return std::nullopt;
    return *found;
}
