// What an agent does to one conversation: status, read mark, assignment, labels, attributes.
#include "standin_data.h"
#include "standin_events.h"
#include "standin_router.h"
#include "standin_routes.h"
#include "standin_shapes.h"

#include <QJsonArray>

namespace {

// The statuses toggleStatus() accepts; any other is answered with a 422.
const QStringList statuses{"open", "resolved", "pending", "snoozed"};

// The name the server writes in activity lines: the caller's.
QString actorName(const StandinCall &call) {
    // A caller who is not among the account's agents is named from the profile instead.
    const QJsonObject *agent = call.account->agent(call.userId());
    return (agent ? *agent : call.data.profile)["name"].toString();
}

QString statusActivity(const QString &status, const QString &actor) {
    if (status == u"resolved")
        return QStringLiteral("Conversa resolvida por %1").arg(actor);
    if (status == u"snoozed")
        return QStringLiteral("Conversa adiada por %1").arg(actor);
    if (status == u"pending")
        return QStringLiteral("Conversa marcada como pendente por %1").arg(actor);
    // Reached for "open", since toggleStatus() has already turned away unknown statuses.
    return QStringLiteral("Conversa reaberta por %1").arg(actor);
}

// Without a status the server toggles: open becomes resolved, anything else open.
QString requestedStatus(const QJsonObject &body, const QJsonObject &conversation) {
    // Tests for the key, not its value: {"status":null} is no toggle but an empty status, which is
    // then rejected.
    if (body.contains("status"))
        return body["status"].toString();
    return conversation["status"].toString() == u"open" ? QStringLiteral("resolved")
                                                        : QStringLiteral("open");
}

// snoozed_until arrives as Unix seconds, a number or a numeric string; null means "until the
// contact replies".
QJsonValue snoozeEnd(const QJsonValue &requested) {
    // Null and text that is no number both convert to 0 and so to "no end", while "1700000000" and
    // 1700000000 give the same time.
    const qint64 seconds =
        requested.isString() ? requested.toString().toLongLong() : requested.toInteger();
    return seconds > 0 ? QJsonValue(StandinShapes::isoTime(seconds)) : QJsonValue();
}

StandinReply toggleStatus(StandinCall &call) {
    StandinAccount &account = *call.account;
    QJsonObject *conversation = account.conversation(call.id(1));
    if (!conversation)
        return StandinReply::notFound();
    const QJsonObject body = call.jsonBody();
    const QString status = requestedStatus(body, *conversation);
    // Checked before the first write, so a bad status changes nothing.
    if (!statuses.contains(status))
        return StandinReply::error(422, QStringLiteral("'%1' is not a valid status").arg(status));

    // Both old values are saved before they are overwritten; the comparison further down decides
    // what to announce.
    const QString before = (*conversation)["status"].toString();
    const QJsonValue snoozedBefore = (*conversation)["snoozed_until"];
    // Leaving the snoozed state also clears its end time, even if the request carries one.
    const QJsonValue snoozedUntil =
        status == u"snoozed" ? snoozeEnd(body["snoozed_until"]) : QJsonValue();
    (*conversation)["status"] = status;
    (*conversation)["snoozed_until"] = snoozedUntil;
    call.data.refreshConversation(account, *conversation);

    const qint64 id = call.id(1);
    // A new status sends two events and an activity line. The same status with another snooze end,
    // such as snoozing again until later, sends only the update. Repeating the same request sends
    // nothing from here.
    if (status != before) {
        StandinEvents::conversationChanged(call.data, account, id,
                                           {"conversation.status_changed", "conversation.updated"});
        StandinEvents::postActivity(call.data, account, id,
                                    statusActivity(status, actorName(call)));
    } else if (snoozedUntil != snoozedBefore) {
        StandinEvents::conversationChanged(call.data, account, id, {"conversation.updated"});
    }
    return StandinReply::json(QJsonObject{
        {"meta", QJsonObject()},
        {"payload", QJsonObject{{"success", true},
                                {"conversation_id", id},
                                {"current_status", status},
                                {"snoozed_until", snoozedUntil}}},
    });
}

StandinReply updateLastSeen(StandinCall &call) {
    QJsonObject *conversation = call.account->conversation(call.id(1));
    if (!conversation)
        return StandinReply::notFound();
    // Read once, so both marks get the same time when the caller is the assignee.
    const qint64 now = StandinData::now();
    (*conversation)["agent_last_seen_at"] = now;
    // The assignee's own mark moves only when the caller is that assignee. Reading through
    // as_const matters because operator[] on a mutable QJsonObject adds a missing key.
    if (std::as_const(*conversation)["meta"]["assignee"]["id"].toInteger() == call.userId())
        (*conversation)["assignee_last_seen_at"] = now;
    call.data.refreshConversation(*call.account, *conversation);
    return StandinReply::json(*conversation);
}

// Sets or removes one key of a conversation's meta; true when that changed it.
bool setMeta(QJsonObject &conversation, const QString &key, const QJsonObject *value) {
    // meta comes out as a copy and takes effect only when it is stored again below.
    QJsonObject meta = conversation["meta"].toObject();
    const QJsonValue before = meta.value(key);
    if (value)
        meta[key] = *value;
    else
        meta.remove(key);
    conversation["meta"] = meta;
    // A missing key reads as undefined, so removing a holder that was not there counts as no
    // change. Otherwise the whole record is compared, not just its id.
    return meta.value(key) != before;
}

// One kind of assignment: where it is kept and how the server tells of it.
struct Assignment {
    // The key under the conversation's meta that holds the agent's or team's record.
    QString metaKey;
    QString event;
    QString assignedText; // %1 the new holder's name, %2 the caller's
    QString removedText;  // %1 the caller's name
};

// The two kinds of assignment differ only in these values; applyAssignment() does the work for
// both.
const Assignment agentAssignment{"assignee", "assignee.changed", "Atribuída a %1 por %2",
                                 "Atribuição removida por %1"};
const Assignment teamAssignment{"team", "team.changed", "Atribuída à equipe %1 por %2",
                                "Equipe removida por %1"};

// Gives the conversation a new holder (none removes it) and tells of a change.
StandinReply applyAssignment(StandinCall &call, const Assignment &kind, const QJsonObject *holder,
                             const StandinReply &reply) {
    StandinAccount &account = *call.account;
    // Dereferenced without a check, so callers must first make sure the conversation exists, as
    // assign() and toggleStatusAsAgent() do.
    QJsonObject &conversation = *account.conversation(call.id(1));
    // Assigning the present holder again ends here, with the normal reply but no event and no
    // activity line.
    if (!setMeta(conversation, kind.metaKey, holder))
        return reply;
    const QString actor = actorName(call);
    // Passing both names in one arg() call fills both places in a single pass, so a "%2" inside
    // the first name is not replaced by the second.
    const QString activity = holder ? kind.assignedText.arg((*holder)["name"].toString(), actor)
                                    : kind.removedText.arg(actor);
    call.data.refreshConversation(account, conversation); // its messages name the assignee
    StandinEvents::conversationChanged(call.data, account, call.id(1),
                                       {kind.event, QStringLiteral("conversation.updated")});
    StandinEvents::postActivity(call.data, account, call.id(1), activity);
    return reply;
}

// An unknown agent or team counts as none, and the reply is then null.
StandinReply assign(StandinCall &call) {
    StandinAccount &account = *call.account;
    if (!account.conversation(call.id(1)))
        return StandinReply::notFound();
    const QJsonObject body = call.jsonBody();
    // With both keys in the body the agent is assigned and the team ignored. A null id converts to
    // 0, which removes the holder unless an agent has that id.
    if (body.contains("assignee_id")) {
        const QJsonObject *agent = account.agent(body["assignee_id"].toInteger());
        return applyAssignment(call, agentAssignment, agent,
                               agent ? StandinReply::json(*agent) : StandinReply::jsonNull());
    }
    if (body.contains("team_id")) {
        const QJsonObject *team = account.team(body["team_id"].toInteger());
        return applyAssignment(call, teamAssignment, team,
                               team ? StandinReply::json(StandinShapes::teamRecord(*team))
                                    : StandinReply::jsonNull());
    }
    // A body with neither key changes nothing.
    return StandinReply::jsonNull();
}

// Newer servers make an agent (not an administrator) who sets a conversation open its
// assignee; the reply of the status change does not say so.
StandinReply toggleStatusAsAgent(StandinCall &call) {
    // The reply is built before the assignment below, which is why it does not mention the new
    // assignee.
    const StandinReply reply = toggleStatus(call);
    const QJsonObject *conversation = call.account->conversation(call.id(1));
    // Looks at the resulting status, not at a change: an agent who sets an already open
    // conversation to open takes it over too.
    if (reply.status != 200 || !conversation || call.isAdministrator() ||
        (*conversation)["status"].toString() != u"open")
        return reply;
    // A caller who is not among the account's agents is skipped; passing no holder would remove
    // the present assignee instead.
    if (const QJsonObject *agent = call.account->agent(call.userId()))
        applyAssignment(call, agentAssignment, agent, reply);
    return reply;
}

StandinReply conversationLabels(StandinCall &call) {
    const QJsonObject *conversation = call.account->conversation(call.id(1));
    if (!conversation)
        return StandinReply::notFound();
    return StandinReply::json(QJsonObject{{"payload", (*conversation)["labels"]}});
}

// Replaces a conversation field with a new value, telling of it when it changed.
void replaceField(StandinCall &call, QJsonObject &conversation, const QString &key,
                  const QJsonValue &value) {
    // An equal value causes no write and no event. Arrays compare in order, so the same labels in
    // another order do count as a change.
    if (conversation[key] == value)
        return;
    conversation[key] = value;
    StandinEvents::conversationChanged(call.data, *call.account, call.id(1),
                                       {"conversation.updated"});
}

StandinReply setConversationLabels(StandinCall &call) {
    QJsonObject *conversation = call.account->conversation(call.id(1));
    if (!conversation)
        return StandinReply::notFound();
    // Replaces all labels: a missing list clears them, and blanks and repeats are dropped before
    // the comparison, so they cannot cause an event by themselves.
    QStringList labels = call.jsonBody()["labels"].toVariant().toStringList();
    labels.removeAll(QString());
    labels.removeDuplicates();
    replaceField(call, *conversation, QStringLiteral("labels"), QJsonArray::fromStringList(labels));
    return StandinReply::json(QJsonObject{{"payload", (*conversation)["labels"]}});
}

StandinReply setCustomAttributes(StandinCall &call) {
    QJsonObject *conversation = call.account->conversation(call.id(1));
    if (!conversation)
        return StandinReply::notFound();
    // The object sent replaces the stored one entirely, so keys left out are lost, and a body
    // without custom_attributes empties it. Contacts, by contrast, merge theirs.
    replaceField(call, *conversation, QStringLiteral("custom_attributes"),
                 call.jsonBody()["custom_attributes"].toObject());
    return StandinReply::json(
        QJsonObject{{"custom_attributes", (*conversation)["custom_attributes"]}});
}

} // namespace

void addConversationActionRoutes(StandinRouter &router) {
    // Bound to the wrapper, not to toggleStatus() itself, so that reopening can also assign the
    // agent.
    router.addAccountRoute("POST", "/conversations/<id>/toggle_status", toggleStatusAsAgent);
    router.addAccountRoute("POST", "/conversations/<id>/update_last_seen", updateLastSeen);
    router.addAccountRoute("POST", "/conversations/<id>/assignments", assign);
    router.addAccountRoute("GET", "/conversations/<id>/labels", conversationLabels);
    router.addAccountRoute("POST", "/conversations/<id>/labels", setConversationLabels);
    router.addAccountRoute("POST", "/conversations/<id>/custom_attributes", setCustomAttributes);
}
