// Search: conversations by their messages, and the account-wide search of conversations,
// contacts and messages. Matching is the server's ILIKE: any case, accents as they are.
#include "standin_data.h"
#include "standin_router.h"
#include "standin_routes.h"

#include <QJsonArray>

#include <algorithm>

namespace {

// Caps each of the three sections of the account-wide search; the conversation search takes its
// page size from the data instead.
constexpr qsizetype sectionSize = 15;
// The account-wide search reads only the messages of this many recent days.
constexpr qint64 messageDays = 90;

// A missing or non-string value reads as an empty string, so it matches no text except the empty
// one. An empty text is contained in every string, so an empty query matches everything.
bool has(const QJsonValue &value, const QString &text) {
    return value.toString().contains(text, Qt::CaseInsensitive);
}

// Copies the conversations whose inbox this call may see, in stored order. Both searches start
// from it, for conversations and for messages, so neither shows content from an inbox hidden from
// the user.
QList<QJsonObject> seenConversations(const StandinCall &call) {
    QList<QJsonObject> seen;
    for (const QJsonObject &conversation : std::as_const(call.account->conversations))
        if (call.seesInbox(conversation["inbox_id"].toInteger()))
            seen.append(conversation);
    return seen;
}

bool contactMatches(const QJsonObject &contact, const QString &text) {
    return has(contact["name"], text) || has(contact["email"], text) ||
           has(contact["phone_number"], text) || has(contact["identifier"], text);
}

bool anyMessageHas(const StandinAccount &account, qint64 conversationId, const QString &text) {
    // Holding the list in a local gives begin and end the same list to point into. A conversation
    // without messages gives false.
    const QList<QJsonObject> messages = account.messages.value(conversationId);
    return std::any_of(messages.begin(), messages.end(),
                       [&](const QJsonObject &message) { return has(message["content"], text); });
}

// Conversations whose messages or contact hold the text, newest activity first, paged and
// counted like the conversation list.
StandinReply searchConversations(StandinCall &call) {
    // Taken as sent: spaces around the text count in the match, while searchEverything trims them.
    const QString text = call.queryValue("q");
    QList<QJsonObject> found = seenConversations(call);
    // A conversation is dropped only when both its messages and its contact miss the text.
    // Messages of any age count here, without the 90-day limit.
    found.removeIf([&](const QJsonObject &conversation) {
        return !anyMessageHas(*call.account, conversation["id"].toInteger(), text) &&
               !contactMatches(conversation["meta"]["sender"].toObject(), text);
    });
    // The sort is stable, so conversations with equal times keep their stored order and paging
    // gives the same result each time. A missing time reads as 0 and goes last.
    std::stable_sort(found.begin(), found.end(), [](const auto &a, const auto &b) {
        return a["last_activity_at"].toInteger() > b["last_activity_at"].toInteger();
    });
    // A missing or non-numeric page converts to 0 and is raised to 1, which keeps the offset from
    // going negative. With a size of 25, page 2 skips 25 conversations; a page past the end gives
    // an empty payload but full counts.
    const qsizetype page = qMax(1, call.queryValue("page").toInt());
    const qsizetype size = call.data.conversationsPerPage;
    QJsonArray payload;
    for (const QJsonObject &conversation : found.mid((page - 1) * size, size))
        payload.append(conversation);
    // The counts cover all matches, not just the page returned.
    qint64 mine = 0;
    qint64 unassigned = 0;
    for (const QJsonObject &conversation : std::as_const(found)) {
        // A conversation without an assignee reads as id 0 through the whole chain, which is what
        // counts as unassigned. One assigned to somebody else adds only to all_count.
        const qint64 assignee = conversation["meta"]["assignee"]["id"].toInteger();
        mine += assignee == call.userId();
        unassigned += assignee == 0;
    }
    const QJsonObject meta{
        {"mine_count", mine}, {"unassigned_count", unassigned}, {"all_count", found.size()}};
    return StandinReply::json(
        QJsonObject{{"data", QJsonObject{{"meta", meta}, {"payload", payload}}}});
}

// Shared by the contact section and the contact inside a conversation hit. A key the contact lacks
// stays absent from the result rather than turning null, because QJsonObject does not store
// undefined values.
QJsonObject searchContact(const QJsonObject &contact) {
    return {{"id", contact["id"]},
            {"name", contact["name"]},
            {"email", contact["email"]},
            {"phone_number", contact["phone_number"]},
            {"identifier", contact["identifier"]},
            {"additional_attributes", contact["additional_attributes"]},
            {"last_activity_at", contact["last_activity_at"]}};
}

// The inbox and conversation ids come from the conversation, so the caller must pass the one that
// holds the message.
QJsonObject searchMessage(const QJsonObject &message, const QJsonObject &conversation) {
    return {{"id", message["id"]},
            {"content", message["content"]},
            {"message_type", message["message_type"]},
            {"content_type", message["content_type"]},
            {"source_id", message["source_id"]},
            {"inbox_id", conversation["inbox_id"]},
            {"conversation_id", conversation["id"]},
            {"created_at", message["created_at"]},
            {"sender", message["sender"]}};
}

// Conversations by number or contact, contacts, and recent messages, each newest first and
// at most one page of each.
StandinReply searchEverything(StandinCall &call) {
    const QString text = call.queryValue("q").trimmed();
    const StandinAccount &account = *call.account;
    QList<QJsonObject> conversations = seenConversations(call);
    // The number matches by any part of it: "12" finds conversations 12, 112 and 120. Message text
    // is not looked at here, since messages have their own section.
    conversations.removeIf([&](const QJsonObject &conversation) {
        return !QString::number(conversation["id"].toInteger()).contains(text) &&
               !contactMatches(conversation["meta"]["sender"].toObject(), text);
    });
    std::stable_sort(conversations.begin(), conversations.end(), [](const auto &a, const auto &b) {
        return a["created_at"].toInteger() > b["created_at"].toInteger();
    });
    QJsonArray conversationHits;
    for (const QJsonObject &conversation : conversations.mid(0, sectionSize)) {
        const QJsonObject sender = conversation["meta"]["sender"].toObject();
        conversationHits.append(QJsonObject{{"id", conversation["id"]},
                                            {"account_id", account.id},
                                            {"created_at", conversation["created_at"]},
                                            {"contact", searchContact(sender)}});
    }

    // A copy, so the removal and sorting below leave the account's own list as it was. Contacts
    // are not narrowed by inbox.
    QList<QJsonObject> contacts = account.contacts;
    contacts.removeIf([&](const QJsonObject &contact) { return !contactMatches(contact, text); });
    std::stable_sort(contacts.begin(), contacts.end(), [](const auto &a, const auto &b) {
        return a["last_activity_at"].toInteger() > b["last_activity_at"].toInteger();
    });
    QJsonArray contactHits;
    for (const QJsonObject &contact : contacts.mid(0, sectionSize))
        contactHits.append(searchContact(contact));

    // Times are in seconds, so the window is 90 * 24 * 3600 = 7776000 seconds. A message exactly
    // that old still counts.
    const qint64 since = StandinData::now() - messageDays * 24 * 3600;
    // Sorting mixes messages of different conversations, so each carries its own along for
    // searchMessage.
    QList<std::pair<QJsonObject, QJsonObject>> messages; // message, its conversation
    for (const QJsonObject &conversation : seenConversations(call))
        for (const QJsonObject &message : account.messages.value(conversation["id"].toInteger()))
            if (has(message["content"], text) && message["created_at"].toInteger() >= since)
                messages.append({message, conversation});
    // Sorting must come before the cut to sectionSize, or the section would hold the first matches
    // in conversation order instead of the newest.
    std::stable_sort(messages.begin(), messages.end(), [](const auto &a, const auto &b) {
        return a.first["created_at"].toInteger() > b.first["created_at"].toInteger();
    });
    QJsonArray messageHits;
    for (const auto &[message, conversation] : messages.mid(0, sectionSize))
        messageHits.append(searchMessage(message, conversation));

    return StandinReply::json(
        QJsonObject{{"payload", QJsonObject{{"conversations", conversationHits},
                                            {"contacts", contactHits},
                                            {"messages", messageHits}}}});
}

} // namespace

// Both handlers only read the account, so searching never changes what later requests see.
void addSearchRoutes(StandinRouter &router) {
    router.addAccountRoute("GET", "/conversations/search", searchConversations);
    router.addAccountRoute("GET", "/search", searchEverything);
}
