/*
 * Plays a channel that refuses a reply some time after it was accepted. refuses() decides from the
 * conversation and message, failLater() queues the ids in StandinData::undelivered, and
 * failMarked() drains that queue, rewrites the stored messages in place and emits message.updated.
 * retry() sets a message back to sent and queues it again if it would still be refused, so that
 * failure shows only at the next failMarked().
 */
#include "standin_delivery.h"

#include "standin_data.h"
#include "standin_shapes.h"

namespace {

// The stored message, or nullptr.
QJsonObject *storedMessage(StandinAccount &account, qint64 conversationId, qint64 messageId) {
    // The result points into the account's own list: writes through it change the stored message,
    // and it holds only until that list is modified.
    auto found = account.messages.find(conversationId);
    if (found == account.messages.end())
        return nullptr;
    for (QJsonObject &message : *found) {
        if (message["id"].toInteger() == messageId)
            return &message;
    }
    return nullptr;
}

void tellUpdated(StandinData &data, StandinAccount &account, qint64 conversationId,
                 const QJsonObject &message) {
    if (const QJsonObject *conversation = account.conversation(conversationId))
        data.emitEvent(account.id, QStringLiteral("message.updated"),
                       data.cableMessage(account, *conversation, message));
}

} // namespace

namespace StandinDelivery {

QString windowClosedReason() {
    return QStringLiteral("Message failed to send because more than 24 hours have passed since "
                          "the customer last replied to this number.");
}

bool refuses(const QJsonObject &conversation, const QJsonObject &message) {
    // A missing can_reply counts as true, so such a conversation refuses nothing.
    return !conversation["can_reply"].toBool(true) && !message["private"].toBool() &&
           message["message_type"].toInt() == StandinShapes::Outgoing &&
           !message["additional_attributes"]["template_params"].isObject();
}

void failLater(StandinData &data, qint64 accountId, qint64 conversationId, qint64 messageId) {
    data.undelivered.append({accountId, conversationId, messageId});
}

void failMarked(StandinData &data) {
    // Emptying the queue first means each entry is handled once, and anything marked during the
    // loop waits for the next call.
    const QList<StandinData::Undelivered> marked = std::exchange(data.undelivered, {});
    for (const StandinData::Undelivered &entry : marked) {
        StandinAccount *account = data.account(entry.accountId);
        QJsonObject *message =
            account ? storedMessage(*account, entry.conversationId, entry.messageId) : nullptr;
        if (!message)
            continue;
        // toObject() gives a copy, so it is changed and written back, keeping the other
        // attributes.
        QJsonObject attributes = (*message)["content_attributes"].toObject();
        attributes["external_error"] = windowClosedReason();
        (*message)["content_attributes"] = attributes;
        (*message)["status"] = "failed";
        tellUpdated(data, *account, entry.conversationId, *message);
    }
}

bool retry(StandinData &data, StandinAccount &account, qint64 conversationId, qint64 messageId) {
    QJsonObject *message = storedMessage(account, conversationId, messageId);
    const QJsonObject *conversation = account.conversation(conversationId);
    if (!message || !conversation)
        return false;
    (*message)["status"] = "sent";
    (*message)["content_attributes"] = QJsonObject();
    // Told before the message is queued, so listeners see "sent" ahead of a new failure.
    tellUpdated(data, account, conversationId, *message);
    if (refuses(*conversation, *message))
        failLater(data, account.id, conversationId, messageId);
    return true;
}

} // namespace StandinDelivery
