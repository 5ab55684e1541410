// The people of an account and how they are grouped: agents, teams, inboxes and their members.
#include "standin_data.h"
#include "standin_router.h"
#include "standin_routes.h"

#include <QJsonArray>

#include <algorithm>

namespace {

// The only roles createAgent() accepts, compared exactly, so "Agent" is refused. A request without
// a role gets "agent".
const QStringList roles{"agent", "administrator"};

// Takes ids as numbers or as strings and keeps the first of any duplicates, so [4, "7", 4] gives
// 4, 7. An entry that cannot be read becomes 0 instead of being dropped, so it still goes through
// the caller's hasAgents() check. A value that is not an array gives an empty list.
QList<qint64> idsOf(const QJsonValue &array) {
    QList<qint64> ids;
    for (const QJsonValue id : array.toArray()) {
        const qint64 value = id.isString() ? id.toString().toLongLong() : id.toInteger();
        if (!ids.contains(value))
            ids.append(value);
    }
    return ids;
}

// Ignores case, and agents with equal names keep the order they had.
void sortByName(QList<QJsonObject> &objects) {
    std::stable_sort(objects.begin(), objects.end(), [](const auto &a, const auto &b) {
        return a["name"].toString().compare(b["name"].toString(), Qt::CaseInsensitive) < 0;
    });
}

// Removes a key from the meta of every conversation whose value there has this id.
void dropFromConversations(StandinAccount &account, const QString &metaKey, qint64 id) {
    for (QJsonObject &conversation : account.conversations) {
        // toObject() returns a copy, so the changed meta has to be stored back below. Without that
        // step the conversation would keep the old value.
        QJsonObject meta = conversation["meta"].toObject();
        // Read through a const view because the non-const operator[] would insert the missing key.
        // Where the key is absent the id reads as 0, which matches no real id.
        if (std::as_const(meta)[metaKey]["id"].toInteger() != id)
            continue;
        meta.remove(metaKey);
        conversation["meta"] = meta;
    }
}

// A user with this e-mail in any account: users are shared, an account only links them.
const QJsonObject *userByEmail(StandinData &data, const QString &email) {
    // The result points into an account's own agent list and holds only until that list changes.
    // createAgent() therefore copies what it needs before it appends.
    for (const StandinAccount &account : data.accounts) {
        for (const QJsonObject &agent : account.agents) {
            if (agent["email"].toString().compare(email, Qt::CaseInsensitive) == 0)
                return &agent;
        }
    }
    return nullptr;
}

// Collects all validation errors before replying, so the caller learns of them together and
// nothing is stored if there are any.
StandinReply createAgent(StandinCall &call) {
    StandinAccount &account = *call.account;
    const QJsonObject params = call.params(QStringLiteral("agent"));
    const QString email = params["email"].toString().trimmed();
    const QString role = params["role"].toString(QStringLiteral("agent"));
    StandinValidation validation;
    if (params["name"].toString().trimmed().isEmpty())
        validation.fail("name", "can't be blank");
    // Uniqueness is tested only for an address that passed the first check, and only within this
    // account. An address known in another account is allowed and leads to a link with that user.
    if (!email.contains(u'@'))
        validation.fail("email", "is invalid");
    else
        validation.checkUnique("email", email, account.agents);
    if (!roles.contains(role))
        validation.fail("role", "is not included in the list");
    if (validation.failed())
        return validation.reply();

    // A known user keeps its id, name and confirmation, and the name in the request is ignored.
    // Adding the demo user 9, who is only in account 2, to account 1 gives an agent with id 9
    // there too. An unknown address gets a fresh id and starts unconfirmed.
    const QJsonObject *existing = userByEmail(call.data, email);
    QJsonObject agent{
        {"id",
         existing ? (*existing)["id"].toInteger() : call.data.nextId(&StandinAccount::agents)},
        {"account_id", account.id},
        {"availability_status", "offline"},
        {"auto_offline", params["auto_offline"].toBool(true)},
        {"confirmed", existing && (*existing)["confirmed"].toBool()},
        {"email", email},
        {"available_name", existing ? (*existing)["name"] : params["name"]},
        {"name", existing ? (*existing)["name"] : params["name"]},
        {"provider", "email"},
        {"role", role},
        {"thumbnail", ""},
    };
    account.agents.append(agent);
    // GET /agents returns the list as stored, so the order has to be restored here after each
    // addition.
    sortByName(account.agents);
    return StandinReply::json(agent);
}

// Leaving an account takes an agent out of its teams and inboxes and off its conversations.
StandinReply deleteAgent(StandinCall &call) {
    StandinAccount &account = *call.account;
    const qint64 id = call.id(1);
    // Removing the agent comes first, so an unknown id is answered before anything else has
    // changed.
    if (!removeById(account.agents, id))
        return StandinReply::notFound();
    // Only this account's lists are touched. Demo user 4, removed from account 1, remains an agent
    // of account 2 and a member of its team 3.
    for (QList<qint64> &members : account.teamMembers)
        members.removeAll(id);
    for (QList<qint64> &members : account.inboxMembers)
        members.removeAll(id);
    dropFromConversations(account, QStringLiteral("assignee"), id);
    return StandinReply::empty();
}

StandinReply createTeam(StandinCall &call) {
    StandinAccount &account = *call.account;
    const QJsonObject params = call.params(QStringLiteral("team"));
    const QString name = params["name"].toString().trimmed();
    StandinValidation validation;
    // The name was trimmed above, so spaces around it neither hide a duplicate nor count as a
    // name.
    validation.requireUnique("name", name, account.teams);
    if (validation.failed())
        return validation.reply();
    const QJsonObject team{
        {"id", call.data.nextId(&StandinAccount::teams)},
        {"name", name},
        {"description", params["description"].toString()},
        {"allow_auto_assign", params["allow_auto_assign"].toBool(true)},
        {"account_id", account.id},
        {"is_member", false},
    };
    account.teams.append(team);
    // A new team starts with an empty member list, which is why is_member is false above.
    account.teamMembers.insert(team["id"].toInteger(), {});
    return StandinReply::json(team);
}

StandinReply deleteTeam(StandinCall &call) {
    StandinAccount &account = *call.account;
    if (!removeById(account.teams, call.id(1)))
        return StandinReply::notFound();
    // The member list and the conversations refer to the team by id, so both are cleared along
    // with it and no reference to the deleted team remains.
    account.teamMembers.remove(call.id(1));
    dropFromConversations(account, QStringLiteral("team"), call.id(1));
    return StandinReply::empty();
}

StandinReply teamMembers(StandinCall &call) {
    // Tells an unknown team from one without members: value() below would give an empty list for
    // both.
    if (!call.account->team(call.id(1)))
        return StandinReply::notFound();
    return StandinReply::json(
        call.account->agentsAmong(call.account->teamMembers.value(call.id(1))));
}

// PATCH makes the member list exactly the given users.
StandinReply setTeamMembers(StandinCall &call) {
    StandinAccount &account = *call.account;
    QJsonObject *team = account.team(call.id(1));
    const QList<qint64> userIds = idsOf(call.jsonBody()["user_ids"]);
    // Both checks come before the first write, so a refused request leaves the old members in
    // place.
    if (!team || !account.hasAgents(userIds))
        return StandinReply::notFound();
    // The list and the stored flag change together. The flag is set for the user making the call:
    // if user 7 sends [3, 6], is_member becomes false.
    account.teamMembers.insert(call.id(1), userIds);
    (*team)["is_member"] = userIds.contains(call.userId());
    return StandinReply::json(account.agentsAmong(userIds));
}

// Agents see the inboxes they are members of; administrators all of them.
StandinReply listInboxes(StandinCall &call) {
    // The array is wrapped in "payload", as are the inbox members, while agents and teams are
    // returned as plain arrays.
    QJsonArray payload;
    for (const QJsonObject &inbox : std::as_const(call.account->inboxes)) {
        if (call.seesInbox(inbox["id"].toInteger()))
            payload.append(inbox);
    }
    return StandinReply::json(QJsonObject{{"payload", payload}});
}

// Shared by the GET route and both changes, so they answer in the same shape. Ids are turned into
// full agent objects here.
QJsonObject inboxMembersReply(const StandinAccount &account, qint64 inboxId) {
    QJsonArray payload;
    for (const QJsonObject &agent : account.agentsAmong(account.inboxMembers.value(inboxId)))
        payload.append(agent);
    return {{"payload", payload}};
}

StandinReply inboxMembers(StandinCall &call) {
    if (!call.account->inbox(call.id(1)))
        return StandinReply::notFound();
    return StandinReply::json(inboxMembersReply(*call.account, call.id(1)));
}

// PATCH makes the member list exactly the given users; POST, as on current servers, only adds
// them to it.
StandinReply changeInboxMembers(StandinCall &call, bool replace) {
    StandinAccount &account = *call.account;
    const QJsonObject body = call.jsonBody();
    // The inbox comes from the body, not from the path as in the GET route. A missing inbox_id
    // reads as 0.
    const qint64 inboxId = body["inbox_id"].toInteger();
    const QList<qint64> userIds = idsOf(body["user_ids"]);
    if (!account.inbox(inboxId) || !account.hasAgents(userIds))
        return StandinReply::notFound();
    // Starting from an empty or from the current list is the whole difference between the two
    // methods. If inbox 2 has members 7 and 3 and the request names 3 and 4, PATCH leaves 3, 4 and
    // POST leaves 7, 3, 4.
    QList<qint64> members = replace ? QList<qint64>() : account.inboxMembers.value(inboxId);
    for (const qint64 id : userIds)
        if (!members.contains(id))
            members.append(id);
    account.inboxMembers.insert(inboxId, members);
    return StandinReply::json(inboxMembersReply(account, inboxId));
}

} // namespace

// Reading is registered as an account route and every change as an admin route, so the handlers
// contain no role check of their own. The handlers that read call.id(1) need an <id> in their
// pattern.
void addDirectoryRoutes(StandinRouter &router) {
    router.addAccountRoute("GET", "/agents", [](StandinCall &call) {
        return StandinReply::json(call.account->agents);
    });
    router.addAdminRoute("POST", "/agents", createAgent);
    router.addAdminRoute("DELETE", "/agents/<id>", deleteAgent);

    router.addAccountRoute(
        "GET", "/teams", [](StandinCall &call) { return StandinReply::json(call.account->teams); });
    router.addAdminRoute("POST", "/teams", createTeam);
    router.addAdminRoute("DELETE", "/teams/<id>", deleteTeam);
    router.addAccountRoute("GET", "/teams/<id>/team_members", teamMembers);
    router.addAdminRoute("PATCH", "/teams/<id>/team_members", setTeamMembers);

    router.addAccountRoute("GET", "/inboxes", listInboxes);
    router.addAccountRoute("GET", "/inbox_members/<id>", inboxMembers);
    // POST and PATCH share one handler, and the lambdas supply the flag that separates them.
    router.addAdminRoute("POST", "/inbox_members",
                         [](StandinCall &call) { return changeInboxMembers(call, false); });
    router.addAdminRoute("PATCH", "/inbox_members",
                         [](StandinCall &call) { return changeInboxMembers(call, true); });
}
