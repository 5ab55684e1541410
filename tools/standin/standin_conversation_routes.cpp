// Conversation lists, one conversation, and new conversations.
#include "standin_data.h"
#include "standin_events.h"
#include "standin_filter.h"
#include "standin_router.h"
#include "standin_routes.h"
#include "standin_shapes.h"
#include "standin_source_ids.h"

#include <QJsonArray>
#include <QUuid>

#include <algorithm>
#include <variant>

namespace {

// Answers the conversation requests of an account: lists, filters, counts, one conversation, a
// contact's history and creation. The listing handlers start from visibleConversations, which
// keeps the caller's inboxes and sorts, then narrow that copy, count it and cut one page from it.
// Creating runs the other way: it finds the contact and inbox, links them, builds the
// conversation, derives its message fields, stores it and then announces it. Handlers work on the
// account held by the call, so a create shows up in the next list. A conversation without an
// assignee reads as assignee id 0, which the counts and filters take to mean unassigned.
qint64 assigneeOf(const QJsonObject &conversation) {
    return conversation["meta"]["assignee"]["id"].toInteger();
}

// The conversations of the account in the caller's inboxes, newest activity first.
QList<QJsonObject> visibleConversations(const StandinCall &call) {
    QList<QJsonObject> visible;
    for (const QJsonObject &conversation : std::as_const(call.account->conversations)) {
        if (call.seesInbox(conversation["inbox_id"].toInteger()))
            visible.append(conversation);
    }
    // Equal activity times are settled by the higher id, so pages keep a fixed order between
    // requests. Of conversations 4 and 9, both last active at 1700, 9 comes first.
    std::stable_sort(visible.begin(), visible.end(), [](const auto &a, const auto &b) {
        const qint64 left = a["last_activity_at"].toInteger();
        const qint64 right = b["last_activity_at"].toInteger();
        return left != right ? left > right : a["id"].toInteger() > b["id"].toInteger();
    });
    return visible;
}

// The three tab counts, counted before the assignee filter.
QJsonObject countsOf(const QList<QJsonObject> &conversations, qint64 userId) {
    qint64 mine = 0;
    qint64 unassigned = 0;
    for (const QJsonObject &conversation : conversations) {
        const qint64 assignee = assigneeOf(conversation);
        // The comparisons add 1 or 0, so a conversation assigned to somebody else raises neither
        // count and shows only in all_count.
        mine += assignee == userId;
        unassigned += assignee == 0;
    }
    return {{"mine_count", mine},
            {"unassigned_count", unassigned},
            {"all_count", conversations.size()}};
}

// Pages count from 1. A missing, unreadable or negative page becomes 1, because toInt() gives 0
// for text it can't read. With 25 rows a page, page 2 takes mid(25, 25), the 26th to 50th rows; a
// page past the end gives an empty array rather than an error.
QJsonArray pageOf(const QList<QJsonObject> &conversations, const StandinCall &call) {
    const qsizetype page = qMax(1, call.queryValue("page").toInt());
    const qsizetype size = call.data.conversationsPerPage;
    QJsonArray payload;
    for (const QJsonObject &conversation : conversations.mid((page - 1) * size, size))
        payload.append(conversation);
    return payload;
}

bool matchesListQuery(const QJsonObject &conversation, const StandinCall &call) {
    const QString status = call.queryValue("status");
    // A list without a status means open conversations only; a caller that wants every status has
    // to ask for "all".
    const QString wanted = status.isEmpty() ? QStringLiteral("open") : status;
    if (wanted != u"all" && conversation["status"].toString() != wanted)
        return false;
    const QString inboxId = call.queryValue("inbox_id");
    if (!inboxId.isEmpty() && conversation["inbox_id"].toInteger() != inboxId.toLongLong())
        return false;
    const QString teamId = call.queryValue("team_id");
    if (!teamId.isEmpty() && conversation["meta"]["team"]["id"].toInteger() != teamId.toLongLong())
        return false;
    const QStringList labels = call.queryValues("labels[]");
    const QJsonArray own = conversation["labels"].toArray();
    // One shared label is enough: a query for "billing" and "vip" keeps a conversation labelled
    // only "vip". The comparison is exact, including case.
    return labels.isEmpty() || std::any_of(labels.begin(), labels.end(), [&](const QString &label) {
               return own.contains(label);
           });
}

bool matchesAssigneeType(const QJsonObject &conversation, const QString &type, qint64 userId) {
    const qint64 assignee = assigneeOf(conversation);
    if (type == u"me")
        return assignee == userId;
    if (type == u"unassigned")
        return assignee == 0;
    if (type == u"assigned")
        return assignee != 0;
    // An empty or unknown type filters nothing, so a query without assignee_type lists every
    // conversation that passed the earlier checks.
    return true;
}

// The conversations a list query asks for, before the assignee filter.
QList<QJsonObject> listed(const StandinCall &call) {
    QList<QJsonObject> matching = visibleConversations(call);
    matching.removeIf([&](const QJsonObject &c) { return !matchesListQuery(c, call); });
    return matching;
}

StandinReply listConversations(StandinCall &call) {
    QList<QJsonObject> matching = listed(call);
    // Counted before the removal below, so the three counts stay the same whichever assignee tab
    // is asked for. Counting afterwards would make all_count the size of the chosen tab.
    const QJsonObject meta = countsOf(matching, call.userId());
    const QString assigneeType = call.queryValue("assignee_type");
    matching.removeIf(
        [&](const QJsonObject &c) { return !matchesAssigneeType(c, assigneeType, call.userId()); });
    return StandinReply::json(
        QJsonObject{{"data", QJsonObject{{"meta", meta}, {"payload", pageOf(matching, call)}}}});
}

// Gives the filter a conversation's values for one attribute as text. An id that is absent gives
// an empty list, while nullopt means the key is not a known attribute, so the two must stay
// distinct. A team id of 7 becomes the list "7"; a null priority becomes a list holding one empty
// string, not an empty list.
std::optional<QStringList> conversationAttribute(const QJsonObject &conversation,
                                                 const QString &key) {
    const auto number = [](const QJsonValue &value) {
        return value.isDouble() ? QStringList{QString::number(value.toInteger())} : QStringList();
    };
    if (key == u"status" || key == u"priority")
        return QStringList{conversation[key].toString()};
    if (key == u"assignee_id")
        return number(conversation["meta"]["assignee"]["id"]);
    if (key == u"team_id")
        return number(conversation["meta"]["team"]["id"]);
    if (key == u"inbox_id")
        return number(conversation["inbox_id"]);
    if (key == u"display_id")
        return number(conversation["id"]);
    if (key == u"labels")
        return conversation["labels"].toVariant().toStringList();
    return std::nullopt;
}

StandinReply filterConversations(StandinCall &call) {
    QString error;
    const auto filter = StandinFilter::parse(call.jsonBody(), conversationAttribute, &error);
    if (!filter)
        return StandinReply::error(422, error);
    // Starts from visibleConversations and not from listed, so the default of open conversations
    // does not apply: resolved ones match too unless the filter itself excludes them. The counts
    // here are taken after the filter, and the reply has no "data" level around it, unlike that of
    // listConversations.
    QList<QJsonObject> matching = visibleConversations(call);
    matching.removeIf([&](const QJsonObject &c) { return !filter->matches(c); });
    return StandinReply::json(QJsonObject{{"meta", countsOf(matching, call.userId())},
                                          {"payload", pageOf(matching, call)}});
}

// A contact's conversations in the caller's inboxes, newest activity first, at most 20: the
// contact's history beside a chat.
StandinReply contactConversations(StandinCall &call) {
    const QJsonObject *contact = call.account->contact(call.id(1));
    if (!contact)
        return StandinReply::notFound();
    QJsonArray payload;
    // The list is already sorted, so the first 20 matches are the 20 most recently active ones.
    // The ids are compared as JSON values, so both have to be numbers to be equal.
    for (const QJsonObject &conversation : visibleConversations(call))
        if (conversation["meta"]["sender"]["id"] == (*contact)["id"] && payload.size() < 20)
            payload.append(conversation);
    return StandinReply::json(QJsonObject{{"payload", payload}});
}

StandinReply showConversation(StandinCall &call) {
    const QJsonObject *conversation = call.account->conversation(call.id(1));
    return conversation ? StandinReply::json(*conversation) : StandinReply::notFound();
}

// The contact's link to the inbox under a source id, made when there is none yet (the server's
// contact inbox builder does the same). A request without a source id gets the one the channel
// makes; a link is found by its source id, so another form of it makes another link or fails.
std::variant<QJsonObject, StandinReply> linkContact(QJsonObject &contact, const QJsonObject &inbox,
                                                    QString sourceId) {
    if (sourceId.isEmpty()) {
        const std::optional<QString> made = StandinSourceIds::made(inbox, contact);
        if (!made)
            return StandinReply::error(
                422,
                QStringLiteral("Contact cannot be reached on %1").arg(inbox["name"].toString()));
        sourceId = *made;
    }
    QJsonArray links = contact["contact_inboxes"].toArray();
    // An existing link is returned before the source id is checked, so a repeated request reuses
    // it and adds no duplicate. Both inbox and source id must agree; the same source id in another
    // inbox is a different link.
    for (const QJsonValue link : std::as_const(links)) {
        if (link["inbox"]["id"] == inbox["id"] && link["source_id"].toString() == sourceId)
            return link.toObject();
    }
    if (const QString problem = StandinSourceIds::problem(inbox, sourceId); !problem.isEmpty()) {
        StandinValidation validation;
        validation.fail(QStringLiteral("source_id"), problem);
        return validation.reply();
    }
    const QJsonObject link{{"source_id", sourceId}, {"inbox", inbox}};
    links.append(link);
    // The array above is a copy, so the contact gains the new link only through this assignment.
    // The refusals return earlier and leave the contact as it was.
    contact["contact_inboxes"] = links;
    return link;
}

// The contact and inbox a create names: by ids, or by the source id of an existing link.
std::pair<QJsonObject *, QJsonObject *> partiesOf(StandinAccount &account,
                                                  const QJsonObject &body) {
    QJsonObject *inbox = account.inbox(body["inbox_id"].toInteger());
    // The presence of contact_id decides the way, even if its value finds nobody; there is no
    // fallback to the source id then. Either pointer may be null, which the caller has to check.
    if (body.contains("contact_id"))
        return {account.contact(body["contact_id"].toInteger()), inbox};
    const QString sourceId = body["source_id"].toString();
    for (QJsonObject &contact : account.contacts) {
        for (const QJsonValue link : contact["contact_inboxes"].toArray()) {
            // The first contact with a matching link wins, and the inbox is taken from that link.
            // An empty source id is kept from matching, so a request that names neither contact
            // nor source id finds no parties.
            if (!sourceId.isEmpty() && link["source_id"].toString() == sourceId)
                return {&contact, account.inbox(link["inbox"]["id"].toInteger())};
        }
    }
    return {nullptr, nullptr};
}

StandinReply createConversation(StandinCall &call) {
    StandinAccount &account = *call.account;
    const QJsonObject body = call.jsonBody();
    const auto [contact, inbox] = partiesOf(account, body);
    if (!contact || !inbox)
        return StandinReply::notFound();
    // Only a refusal is read from the result, since linkContact has already stored the link in the
    // contact. This runs before a number is taken or anything is appended, so a refused request
    // creates no conversation.
    const auto link = linkContact(*contact, *inbox, body["source_id"].toString());
    if (const auto *refusal = std::get_if<StandinReply>(&link))
        return *refusal;

    // Display ids are numbered within the account: with 3, 8 and 5 in use the next is 9, and the
    // first conversation of an empty account gets 1.
    qint64 displayId = 0;
    for (const QJsonObject &conversation : std::as_const(account.conversations))
        displayId = qMax(displayId, conversation["id"].toInteger());
    ++displayId;
    QJsonObject meta{
        {"sender", StandinShapes::conversationSender(*contact)},
        {"channel", (*inbox)["channel_type"]},
        {"hmac_verified", false},
    };
    // An assignee or team id that finds nothing does not fail the request; the key is left out of
    // meta, and the conversation then counts as unassigned or without a team.
    if (const QJsonObject *assignee = account.agent(body["assignee_id"].toInteger()))
        meta["assignee"] = *assignee;
    if (const QJsonObject *team = account.team(body["team_id"].toInteger()))
        meta["team"] = *team;
    const qint64 now = StandinData::now();
    QJsonObject conversation{
        {"meta", meta},
        {"id", displayId},
        {"account_id", account.id},
        {"inbox_id", (*inbox)["id"]},
        {"uuid", QUuid::createUuid().toString(QUuid::WithoutBraces)},
        {"status", body["status"].toString(QStringLiteral("open"))},
        {"priority", QJsonValue()},
        {"labels", QJsonArray()},
        {"unread_count", 0},
        {"muted", false},
        {"can_reply", true},
        {"custom_attributes", body["custom_attributes"].toObject()},
        {"additional_attributes", body["additional_attributes"].toObject()},
        {"created_at", now},
        {"agent_last_seen_at", 0},
        {"assignee_last_seen_at", 0},
        {"contact_last_seen_at", 0},
        {"snoozed_until", QJsonValue()},
        {"sla_policy_id", QJsonValue()},
    };
    // Fills in the fields not set above, such as last_activity_at, which is the creation time
    // while there are no messages. It must come before the append, which stores a copy: refreshing
    // later would leave the stored conversation without a sort time.
    call.data.refreshConversation(account, conversation);
    account.conversations.append(conversation);
    // The event names the conversation only by its display id, so it is sent once the account's
    // list holds it.
    StandinEvents::conversationChanged(call.data, account, displayId, {"conversation.created"});
    return StandinReply::json(conversation);
}

} // namespace

void addConversationRoutes(StandinRouter &router) {
    router.addAccountRoute("GET", "/conversations", listConversations);
    // Counts over the same query as the list, without paging or the assignee filter, so the
    // numbers agree with the meta of GET /conversations.
    router.addAccountRoute("GET", "/conversations/meta", [](StandinCall &call) {
        return StandinReply::json(QJsonObject{{"meta", countsOf(listed(call), call.userId())}});
    });
    router.addAccountRoute("POST", "/conversations/filter", filterConversations);
    router.addAccountRoute("GET", "/conversations/<id>", showConversation);
    router.addAccountRoute("POST", "/conversations", createConversation);
    router.addAccountRoute("GET", "/contacts/<id>/conversations", contactConversations);
}
