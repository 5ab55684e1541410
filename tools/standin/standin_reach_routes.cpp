// Who can be reached where: the inboxes a contact can be written to, and the agents who may
// take the conversations of some inboxes.
#include "standin_data.h"
#include "standin_router.h"
#include "standin_routes.h"
#include "standin_source_ids.h"

#include <QJsonArray>

namespace {

// Each inbox the caller sees where the contact can be written to, with the source id the
// contact has there.
StandinReply contactableInboxes(StandinCall &call) {
    const QJsonObject *contact = call.account->contact(call.id(1));
    if (!contact)
        return StandinReply::notFound();
    QJsonArray payload;
    for (const QJsonObject &inbox : std::as_const(call.account->inboxes)) {
        if (!call.seesInbox(inbox["id"].toInteger()))
            continue;
        if (const std::optional<QString> sourceId = StandinSourceIds::made(inbox, *contact))
            payload.append(QJsonObject{{"source_id", *sourceId}, {"inbox", inbox}});
    }
    return StandinReply::json(QJsonObject{{"payload", payload}});
}

// The administrators and the agents who are members of every one of the inboxes, in the order
// of the agent list.
StandinReply assignableIn(const StandinCall &call, const QList<qint64> &inboxIds) {
    QJsonArray payload;
    for (const QJsonObject &agent : std::as_const(call.account->agents)) {
        const qint64 id = agent["id"].toInteger();
        bool everywhere = true;
        for (const qint64 inboxId : inboxIds)
            everywhere = everywhere && call.account->inboxMembers.value(inboxId).contains(id);
        if (everywhere || agent["role"].toString() == u"administrator")
            payload.append(agent);
    }
    return StandinReply::json(QJsonObject{{"payload", payload}});
}

StandinReply assignableAgents(StandinCall &call) {
    QList<qint64> inboxIds;
    for (const QString &id : call.queryValues(QStringLiteral("inbox_ids[]"))) {
        if (!call.account->inbox(id.toLongLong()))
            return StandinReply::notFound();
        inboxIds.append(id.toLongLong());
    }
    return assignableIn(call, inboxIds);
}

StandinReply inboxAssignableAgents(StandinCall &call) {
    if (!call.account->inbox(call.id(1)))
        return StandinReply::notFound();
    return assignableIn(call, {call.id(1)});
}

} // namespace

void addReachRoutes(StandinRouter &router) {
    router.addAccountRoute("GET", "/contacts/<id>/contactable_inboxes", contactableInboxes);
    router.addAccountRoute("GET", "/assignable_agents", assignableAgents);
    router.addAccountRoute("GET", "/inboxes/<id>/assignable_agents", inboxAssignableAgents);
}
