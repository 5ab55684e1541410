/*
 * Serves the signed-in agent's profile and lets the agent change availability in one account. A
 * change is written in two places that must agree: the account's entry in the profile and the
 * agent's entry in that account's list. These are plain routes rather than account routes, so the
 * account comes from the request body and is looked up by the handler.
 */
#include "standin_data.h"
#include "standin_router.h"
#include "standin_routes.h"

#include <QJsonArray>

namespace {

const QStringList availabilities{"online", "busy", "offline"};

StandinReply profileReply(const StandinCall &call) {
    // A copy, so the token goes into the reply without being stored in the shared profile.
    QJsonObject profile = call.data.profile;
    profile["access_token"] = call.token; // the real server shows the token it accepted
    return StandinReply::json(profile);
}

// The agent's chosen availability in one account; the account's agent list shows it too. The
// server's action renders no view, so Rails answers 204 with nothing in it.
StandinReply setAvailability(StandinCall &call) {
    const QJsonObject params = call.params(QStringLiteral("profile"));
    // Accepts the id as text or number: "3" and 3 both give 3.
    const qint64 accountId = params["account_id"].isString()
                                 ? params["account_id"].toString().toLongLong()
                                 : params["account_id"].toInteger();
    const QString availability = params["availability"].toString();
    StandinAccount *account = call.data.account(accountId);
    if (!account)
        return StandinReply::notFound();
    if (!availabilities.contains(availability))
        return StandinReply::error(
            422, QStringLiteral("'%1' is not a valid availability").arg(availability));

    // toArray() returns a copy, so the changes reach the profile only through the assignment after
    // the loop. Each object is a copy too and is put back through membership.
    QJsonArray memberships = call.data.profile["accounts"].toArray();
    for (QJsonValueRef membership : memberships) {
        QJsonObject object = membership.toObject();
        if (object["id"].toInteger() != accountId)
            continue;
        object["availability"] = availability;
        object["availability_status"] = availability;
        membership = object;
    }
    call.data.profile["accounts"] = memberships;
    if (QJsonObject *agent = account->agent(call.userId()))
        (*agent)["availability_status"] = availability;
    return StandinReply::empty(204);
}

} // namespace

void addProfileRoutes(StandinRouter &router) {
    router.add("GET", "/api/v1/profile", profileReply);
    router.add("POST", "/api/v1/profile/availability", setAvailability);
}
