/*
 * Builds derived JSON objects from stored ones by picking, dropping, renaming or adding fields.
 * The functions keep no state and leave their arguments untouched, but cableConversation and
 * teamRecord read the clock, so their results differ between calls. cableConversation passes the
 * people in its meta through userPush and contactPush, and takes a message already in the form
 * cableMessage returns.
 */
#include "standin_shapes.h"

#include <QDateTime>
#include <QJsonArray>

namespace StandinShapes {

QString isoTime(qint64 unixSeconds) {
    // Whole seconds go in, so the milliseconds always read 000: 1718020800 gives
    // "2024-06-10T12:00:00.000Z".
    return QDateTime::fromSecsSinceEpoch(unixSeconds, Qt::UTC)
        .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

QJsonObject userPush(const QJsonObject &agent) {
    // A key the agent lacks yields an undefined value, which QJsonObject leaves out, so the result
    // may have fewer fields. Only "type" is certain to be there.
    return {
        {"id", agent.value("id")},
        {"name", agent.value("name")},
        {"available_name", agent.value("available_name")},
        {"avatar_url", agent.value("thumbnail")},
        {"type", "user"},
        {"availability_status", agent.value("availability_status")},
        {"thumbnail", agent.value("thumbnail")},
    };
}

QJsonObject contactPush(const QJsonObject &contact) {
    return {
        {"id", contact.value("id")},
        {"name", contact.value("name")},
        {"email", contact.value("email")},
        {"phone_number", contact.value("phone_number")},
        {"identifier", contact.value("identifier")},
        {"thumbnail", contact.value("thumbnail")},
        {"blocked", contact.value("blocked")},
        {"additional_attributes", contact.value("additional_attributes")},
        {"custom_attributes", contact.value("custom_attributes")},
        {"type", "contact"},
    };
}

QJsonObject conversationSender(const QJsonObject &contact) {
    // Removing the key from a copy leaves the caller's contact with its inboxes.
    QJsonObject sender = contact;
    sender.remove("contact_inboxes");
    return sender;
}

QJsonObject cableMessage(const QJsonObject &message, qint64 accountId,
                         const QJsonObject &conversation) {
    QJsonObject cable = message;
    const QJsonObject sender = message.value("sender").toObject();
    const QString senderType = sender.value("type").toString();
    cable["account_id"] = accountId;
    // The lowercase type that userPush and contactPush write becomes a capitalised name here. A
    // missing sender or any other type gives null.
    cable["sender_type"] = senderType == "user"      ? QJsonValue("User")
                           : senderType == "contact" ? QJsonValue("Contact")
                                                     : QJsonValue();
    cable["sender_id"] = sender.isEmpty() ? QJsonValue() : sender.value("id");
    // The edit time simply repeats the creation time, turned from Unix seconds into text.
    cable["updated_at"] = isoTime(message.value("created_at").toInteger());
    cable["additional_attributes"] = QJsonObject();
    cable["external_source_ids"] = QJsonObject();
    cable["processed_message_content"] = message.value("content");
    cable["sentiment"] = QJsonObject();
    cable["conversation"] = conversation;
    return cable;
}

QJsonObject cableConversation(const QJsonObject &conversation, const QJsonObject &contactInbox,
                              const QJsonObject &latestPublicMessage) {
    const QJsonObject meta = conversation.value("meta").toObject();
    const QJsonValue assignee = meta.value("assignee");
    // A missing or null time reads as 0, which becomes null below rather than a date in 1970.
    const qint64 firstReply = conversation.value("first_reply_created_at").toInteger();
    QJsonObject cable;
    for (const char *key : {"id", "inbox_id", "status", "priority", "labels", "can_reply",
                            "additional_attributes", "custom_attributes", "snoozed_until",
                            "unread_count", "waiting_since", "agent_last_seen_at",
                            "contact_last_seen_at", "last_activity_at", "timestamp", "created_at"})
        cable[key] = conversation.value(key);
    cable["channel"] = meta.value("channel");
    cable["first_reply_created_at"] = firstReply ? QJsonValue(isoTime(firstReply)) : QJsonValue();
    // Unlike the text time above, this is a number of seconds with a fraction: 1718020800123 ms
    // becomes 1718020800.123.
    cable["updated_at"] = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    cable["contact_inbox"] = contactInbox;
    cable["messages"] =
        latestPublicMessage.isEmpty() ? QJsonArray() : QJsonArray{latestPublicMessage};
    cable["meta"] = QJsonObject{
        {"sender", contactPush(meta.value("sender").toObject())},
        {"assignee",
         assignee.isObject() ? QJsonValue(userPush(assignee.toObject())) : QJsonValue()},
        {"team", meta.contains("team") ? meta.value("team") : QJsonValue()},
        {"hmac_verified", meta.value("hmac_verified")},
    };
    return cable;
}

QJsonObject teamRecord(const QJsonObject &team) {
    // Read once so that both times are equal.
    const QString now = isoTime(QDateTime::currentSecsSinceEpoch());
    QJsonObject record = team;
    record.remove("is_member");
    record["created_at"] = now;
    record["updated_at"] = now;
    return record;
}

} // namespace StandinShapes
