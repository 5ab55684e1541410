#include "standin_data.h"

#include "standin_shapes.h"

#include <QJsonArray>

static QJsonObject *findById(QList<QJsonObject> &objects, qint64 id) {
    for (QJsonObject &object : objects) {
        if (object.value("id").toInteger() == id)
            return &object;
    }
    return nullptr;
}

QJsonObject *StandinAccount::agent(qint64 userId) {
    return findById(agents, userId);
}

QJsonObject *StandinAccount::team(qint64 id) {
    return findById(teams, id);
}

QJsonObject *StandinAccount::inbox(qint64 id) {
    return findById(inboxes, id);
}

QJsonObject *StandinAccount::contact(qint64 id) {
    return findById(contacts, id);
}

QJsonObject *StandinAccount::conversation(qint64 displayId) {
    return findById(conversations, displayId);
}

StandinAccount *StandinData::account(qint64 id) {
    for (StandinAccount &candidate : accounts) {
        if (candidate.id == id)
            return &candidate;
    }
    return nullptr;
}

QJsonObject StandinData::addMessage(StandinAccount &account, qint64 conversationId,
                                    QJsonObject message) {
    if (!message.contains("id"))
        message["id"] = nextMessageId++;
    message["conversation_id"] = conversationId;
    account.messages[conversationId].append(message);
    if (QJsonObject *conversation = account.conversation(conversationId))
        refreshConversation(account, *conversation);
    return message;
}

enum MessageType { Incoming = 0, Outgoing = 1, Activity = 2 };

static QString sourceIdOf(StandinAccount &account, const QJsonObject &conversation) {
    const qint64 contactId = conversation["meta"]["sender"]["id"].toInteger();
    const qint64 inboxId = conversation["inbox_id"].toInteger();
    if (const QJsonObject *contact = account.contact(contactId)) {
        for (const QJsonValue &link : contact->value("contact_inboxes").toArray()) {
            if (link["inbox"]["id"].toInteger() == inboxId)
                return link["source_id"].toString();
        }
    }
    return {};
}

void StandinData::refreshConversation(StandinAccount &account, QJsonObject &conversation) const {
    const QList<QJsonObject> messages = account.messages.value(conversation["id"].toInteger());
    const qint64 agentSeen = conversation["agent_last_seen_at"].toInteger();
    const bool resolved = conversation["status"].toString() == "resolved";

    int unread = 0;
    qint64 firstReply = 0;
    qint64 waitingSince = 0;
    for (const QJsonObject &message : messages) {
        const int type = message["message_type"].toInt();
        const qint64 createdAt = message["created_at"].toInteger();
        if (type == Incoming && createdAt > agentSeen)
            ++unread;
        if (message["private"].toBool() || type == Activity)
            continue;
        if (type == Incoming && waitingSince == 0)
            waitingSince = createdAt;
        if (type == Outgoing) {
            waitingSince = 0;
            if (firstReply == 0)
                firstReply = createdAt;
        }
    }
    const qint64 lastActivity = messages.isEmpty() ? conversation["created_at"].toInteger()
                                                   : messages.last()["created_at"].toInteger();
    conversation["unread_count"] = qMin(unread, 10);
    conversation["last_activity_at"] = lastActivity;
    conversation["timestamp"] = lastActivity;
    conversation["first_reply_created_at"] = firstReply;
    conversation["waiting_since"] = resolved ? 0 : waitingSince;

    const QJsonValue assignee = std::as_const(conversation)["meta"]["assignee"];
    const QJsonObject summary{
        {"assignee_id", assignee.isObject() ? assignee["id"] : QJsonValue()},
        {"unread_count", conversation["unread_count"]},
        {"last_activity_at", lastActivity},
        {"contact_inbox", QJsonObject{{"source_id", sourceIdOf(account, conversation)}}},
    };
    QJsonArray latest;
    QJsonValue lastNonActivity;
    if (!messages.isEmpty())
        latest.append(StandinShapes::cableMessage(messages.last(), account.id, summary));
    for (auto it = messages.crbegin(); it != messages.crend(); ++it) {
        if ((*it)["message_type"].toInt() != Activity) {
            lastNonActivity = StandinShapes::cableMessage(*it, account.id, summary);
            break;
        }
    }
    conversation["messages"] = latest;
    conversation["last_non_activity_message"] = lastNonActivity;
}

QString StandinData::mediaUrl(const QString &fileName) const {
    return mediaOrigin + QStringLiteral("/media/") + fileName;
}

static void moveUrl(QJsonObject &attachment, const char *key, const QString &from,
                    const QString &to) {
    const QString url = attachment.value(key).toString();
    if (url.startsWith(from))
        attachment[key] = to + url.mid(from.size());
}

void StandinData::setMediaOrigin(const QString &origin) {
    for (StandinAccount &account : accounts) {
        for (QList<QJsonObject> &messages : account.messages) {
            for (QJsonObject &message : messages) {
                if (!message.contains("attachments"))
                    continue;
                QJsonArray attachments = message["attachments"].toArray();
                for (QJsonValueRef value : attachments) {
                    QJsonObject attachment = value.toObject();
                    moveUrl(attachment, "data_url", mediaOrigin, origin);
                    moveUrl(attachment, "thumb_url", mediaOrigin, origin);
                    value = attachment;
                }
                message["attachments"] = attachments;
            }
        }
        for (QJsonObject &conversation : account.conversations)
            refreshConversation(account, conversation);
    }
    mediaOrigin = origin;
}

void StandinData::emitEvent(qint64 accountId, const QString &event, QJsonObject data) const {
    if (!onEvent)
        return;
    data.insert(QStringLiteral("account_id"), accountId);
    onEvent(accountId, event, data);
}
