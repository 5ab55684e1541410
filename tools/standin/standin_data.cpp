/*
 * Holds the accounts' objects in memory and keeps the values derived from them in step. Lookups
 * scan an account's lists and hand out pointers into them, so callers change objects in place. A
 * new message goes through addMessage, which stores it and calls refreshConversation; that
 * recomputes the counts and times and embeds cable-shaped copies of the latest messages. Because
 * of those copies, code that changes stored messages, such as the moves of attachment addresses,
 * has to refresh the conversations afterwards. Writers report their changes through emitEvent.
 */
#include "standin_data.h"

#include "standin_shapes.h"

#include <QDateTime>
#include <QJsonArray>

#include <algorithm>

// Linear search; the first object with the id wins and null means none. An object without an id
// reads as 0, so 0 should not be used as a real id.
static QJsonObject *findById(QList<QJsonObject> &objects, qint64 id) {
    for (QJsonObject &object : objects) {
        if (object.value("id").toInteger() == id)
            return &object;
    }
    return nullptr;
}

bool removeById(QList<QJsonObject> &objects, qint64 id) {
    // Removes every object with the id, not just the first. The remaining ones may move, so
    // pointers from the lookups must be fetched again afterwards.
    return objects.removeIf([id](const QJsonObject &object) {
        return object.value("id").toInteger() == id;
    }) > 0;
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

QJsonObject *StandinAccount::label(qint64 id) {
    return findById(labels, id);
}

QJsonObject *StandinAccount::contact(qint64 id) {
    return findById(contacts, id);
}

QJsonObject *StandinAccount::conversation(qint64 displayId) {
    return findById(conversations, displayId);
}

QList<QJsonObject> StandinAccount::agentsAmong(const QList<qint64> &userIds) const {
    QList<QJsonObject> found;
    // Walking the agents rather than the ids sets the order and drops unknown and repeated ids:
    // with agents 3, 1, 2 and the ids 2, 3, 3, 9 the result is 3, 2.
    for (const QJsonObject &candidate : agents) {
        if (userIds.contains(candidate.value("id").toInteger()))
            found.append(candidate);
    }
    return found;
}

bool StandinAccount::hasAgents(const QList<qint64> &userIds) {
    // True for an empty list, as all_of finds nothing that fails; a single unknown id makes it
    // false.
    return std::all_of(userIds.begin(), userIds.end(), [this](qint64 id) { return agent(id); });
}

QJsonObject StandinAccount::contactInbox(const QJsonObject &conversation) {
    const qint64 inboxId = conversation["inbox_id"].toInteger();
    if (const QJsonObject *sender = contact(conversation["meta"]["sender"]["id"].toInteger())) {
        for (const QJsonValue link : sender->value("contact_inboxes").toArray()) {
            if (link["inbox"]["id"].toInteger() == inboxId)
                return link.toObject();
        }
    }
    return {};
}

StandinAccount *StandinData::account(qint64 id) {
    for (StandinAccount &candidate : accounts) {
        if (candidate.id == id)
            return &candidate;
    }
    return nullptr;
}

// The message is completed before it is appended, so the stored and the returned copy are the
// same. A message that brings its own id leaves nextMessageId untouched. If the account has no
// such conversation, the message is still stored under that id and only the refresh is skipped.
QJsonObject StandinData::addMessage(StandinAccount &account, qint64 conversationId,
                                    QJsonObject message) {
    if (!message.contains("id"))
        message["id"] = nextMessageId++;
    message["conversation_id"] = conversationId;
    account.messages[conversationId].append(message);
    if (QJsonObject *conversation = account.conversation(conversationId)) {
        // The customer wrote: the channel's reply window (WhatsApp's 24 hours) is open again.
        if (message["message_type"].toInt() == StandinShapes::Incoming &&
            !message["private"].toBool())
            (*conversation)["can_reply"] = true;
        refreshConversation(account, *conversation);
    }
    return message;
}

// Works on the object passed in, which need not be in the account's list yet; createConversation
// relies on this. Only the messages are looked up, by the conversation's id. Call it again after a
// change to the messages, the status or agent_last_seen_at, since the results depend on all three.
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
        if (type == StandinShapes::Incoming && createdAt > agentSeen)
            ++unread;
        if (message["private"].toBool() || type == StandinShapes::Activity)
            continue;
        // The wait starts at the first unanswered customer message and ends with a public reply.
        // Incoming at 100 and 130, outgoing at 150 and incoming at 170 give a first reply of 150
        // and waiting since 170. Private notes and activities were skipped above, so they do not
        // end the wait.
        if (type == StandinShapes::Incoming && waitingSince == 0)
            waitingSince = createdAt;
        if (type == StandinShapes::Outgoing) {
            waitingSince = 0;
            if (firstReply == 0)
                firstReply = createdAt;
        }
    }
    // Takes the last message in the list, not the greatest time, so it relies on messages being
    // kept oldest first.
    const qint64 lastActivity = messages.isEmpty() ? conversation["created_at"].toInteger()
                                                   : messages.last()["created_at"].toInteger();
    // The count stops at 10, so 14 unread messages are reported as 10. This and last_activity_at
    // must be set before the cableMessage calls below, which copy both into the message's
    // conversation summary.
    conversation["unread_count"] = qMin(unread, 10);
    conversation["last_activity_at"] = lastActivity;
    conversation["timestamp"] = lastActivity;
    conversation["first_reply_created_at"] = firstReply;
    conversation["waiting_since"] = resolved ? 0 : waitingSince;

    QJsonArray latest;
    QJsonValue lastNonActivity;
    if (!messages.isEmpty())
        latest.append(cableMessage(account, conversation, messages.last()));
    // Searches from the newest message back past activities. Private notes do count here, and the
    // value stays null when there are only activities or no messages.
    for (auto it = messages.crbegin(); it != messages.crend(); ++it) {
        if ((*it)["message_type"].toInt() != StandinShapes::Activity) {
            lastNonActivity = cableMessage(account, conversation, *it);
            break;
        }
    }
    conversation["messages"] = latest;
    conversation["last_non_activity_message"] = lastNonActivity;
}

QJsonObject StandinData::cableMessage(StandinAccount &account, const QJsonObject &conversation,
                                      const QJsonObject &message) const {
    const QJsonValue assignee = conversation["meta"]["assignee"];
    const QJsonObject summary{
        {"assignee_id", assignee.isObject() ? assignee["id"] : QJsonValue()},
        {"unread_count", conversation["unread_count"]},
        {"last_activity_at", conversation["last_activity_at"]},
        {"contact_inbox",
         QJsonObject{{"source_id", account.contactInbox(conversation)["source_id"]}}},
    };
    return StandinShapes::cableMessage(message, account.id, summary);
}

QJsonObject StandinData::cableConversation(StandinAccount &account,
                                           const QJsonObject &conversation) const {
    const QList<QJsonObject> messages = account.messages.value(conversation["id"].toInteger());
    QJsonObject latestPublic;
    // Skips private notes as well as activities, so this can be an older message than
    // last_non_activity_message. With none found, an empty object is passed on.
    for (auto it = messages.crbegin(); it != messages.crend(); ++it) {
        if (!(*it)["private"].toBool() &&
            (*it)["message_type"].toInt() != StandinShapes::Activity) {
            latestPublic = cableMessage(account, conversation, *it);
            break;
        }
    }
    const QJsonObject link = account.contactInbox(conversation);
    const QString created = StandinShapes::isoTime(conversation["created_at"].toInteger());
    // The links that linkContact makes hold only a source id and an inbox, so the conversation's
    // creation time is used for both times of the link.
    const QJsonObject contactInbox{
        {"contact_id", conversation["meta"]["sender"]["id"]},
        {"inbox_id", conversation["inbox_id"]},
        {"source_id", link["source_id"]},
        {"hmac_verified", false},
        {"created_at", created},
        {"updated_at", created},
    };
    return StandinShapes::cableConversation(conversation, contactInbox, latestPublic);
}

static void moveUrl(QJsonObject &attachment, const char *key, const QString &from,
                    const QString &to) {
    // Replaces only the leading part: moving "/media/" to "/files/" turns "/media/a.png" into
    // "/files/a.png". An address that starts otherwise is left alone.
    const QString url = attachment.value(key).toString();
    if (url.startsWith(from))
        attachment[key] = to + url.mid(from.size());
}

// Every attachment address that starts with `from` starts with `to` instead.
static void moveAttachmentUrls(QList<StandinAccount> &accounts, const QString &from,
                               const QString &to) {
    for (StandinAccount &account : accounts) {
        for (QList<QJsonObject> &messages : account.messages) {
            for (QJsonObject &message : messages) {
                // Without this check the write below would give every plain message an empty
                // attachments array.
                if (!message.contains("attachments"))
                    continue;
                QJsonArray attachments = message["attachments"].toArray();
                for (QJsonValueRef value : attachments) {
                    QJsonObject attachment = value.toObject();
                    moveUrl(attachment, "data_url", from, to);
                    moveUrl(attachment, "thumb_url", from, to);
                    // Both the object and the array are copies, so each is written back: the
                    // attachment here, the array into its message below.
                    value = attachment;
                }
                message["attachments"] = attachments;
            }
        }
    }
}

// Shared by mediaUrl and redirectMediaThroughStorage, so new addresses and moved ones get the same
// path. The file name follows the final slash.
static const QString activeStorageRedirect =
    QStringLiteral("/rails/active_storage/blobs/redirect/eyJfcmFpbHMiOnsiZGF0YSI6MX19--5f1b/");

// A set storageOrigin only selects the path and is not part of the address. Both forms begin with
// mediaOrigin, which lets setMediaOrigin move them later.
QString StandinData::mediaUrl(const QString &fileName) const {
    if (!storageOrigin.isEmpty())
        return mediaOrigin + activeStorageRedirect + fileName;
    return mediaOrigin + QStringLiteral("/media/") + fileName;
}

void StandinData::redirectMediaThroughStorage(const QString &storage) {
    // Has to be non-empty, since mediaUrl reads an empty value as no redirect. Calling this again
    // only changes the target, as addresses already moved no longer match the /media/ prefix.
    storageOrigin = storage;
    moveAttachmentUrls(accounts, mediaOrigin + QStringLiteral("/media/"),
                       mediaOrigin + activeStorageRedirect);
    // Conversations embed copies of their latest messages, so they are rebuilt from the moved
    // addresses.
    for (StandinAccount &account : accounts)
        for (QJsonObject &conversation : account.conversations)
            refreshConversation(account, conversation);
}

void StandinData::setMediaOrigin(const QString &origin) {
    moveAttachmentUrls(accounts, mediaOrigin, origin);
    for (StandinAccount &account : accounts)
        for (QJsonObject &conversation : account.conversations)
            refreshConversation(account, conversation);
    // Assigned last, because the move above needs the old origin as the prefix to replace.
    mediaOrigin = origin;
}

qint64 StandinData::now() {
    return QDateTime::currentSecsSinceEpoch();
}

// The caller picks the list by member pointer, and the highest id over all accounts decides: 12 in
// one and 40 in another give 41, no objects give 1. Nothing is reserved, so a second call before
// the object is added returns the same id.
qint64 StandinData::nextId(QList<QJsonObject> StandinAccount::*objects) const {
    qint64 highest = 0;
    for (const StandinAccount &account : accounts) {
        for (const QJsonObject &object : account.*objects)
            highest = qMax(highest, object.value("id").toInteger());
    }
    return highest + 1;
}

void StandinData::emitEvent(qint64 accountId, const QString &event, QJsonObject data) const {
    if (!onEvent)
        return;
    // The data is the function's own copy, so the caller's object stays unchanged; an account_id
    // already in it is overwritten.
    data.insert(QStringLiteral("account_id"), accountId);
    onEvent(accountId, event, data);
}
