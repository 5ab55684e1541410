#include "standin_shapes.h"

#include <QDateTime>
#include <QJsonArray>

namespace StandinShapes {

QString isoTime(qint64 unixSeconds) {
    return QDateTime::fromSecsSinceEpoch(unixSeconds, Qt::UTC)
        .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

QJsonObject userPush(const QJsonObject &agent) {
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
    cable["sender_type"] = senderType == "user"      ? QJsonValue("User")
                           : senderType == "contact" ? QJsonValue("Contact")
                                                     : QJsonValue();
    cable["sender_id"] = sender.isEmpty() ? QJsonValue() : sender.value("id");
    cable["updated_at"] = isoTime(message.value("created_at").toInteger());
    cable["additional_attributes"] = QJsonObject();
    cable["external_source_ids"] = QJsonObject();
    cable["processed_message_content"] = message.value("content");
    cable["sentiment"] = QJsonObject();
    cable["conversation"] = conversation;
    return cable;
}

} // namespace StandinShapes
