// Agents, teams, inboxes, labels, canned responses and availability operations of ChatwootApi.
#include "chatwoot_api.h"

#include "api_errors.h"
#include "models/json_values.h"
#include "models/ordered_json.h"

#include <QJsonArray>

namespace {

// An empty list gives an empty array, so the member setters below send the key with [] when
// everyone is removed.
QJsonArray idArray(const QList<qint64> &ids) {
    QJsonArray array;
    for (const qint64 id : ids)
        array.append(id);
    return array;
}

// For "teams" and 5 the result ends in "/teams/5". The collection is inserted unencoded, so it
// must be a plain path segment like the literals passed here.
QString itemPath(const QString &acc, const char *collection, qint64 id) {
    return acc + u'/' + QLatin1String(collection) + u'/' + QString::number(id);
}

} // namespace

// Lists the agents of the whole account. It also serves as the fallback of assignableAgents.
QCoro::Task<QList<QJsonObject>> ChatwootApi::agents() {
    auto pending = send(get(_acc() + QStringLiteral("/agents"),
                            Failure::fixed(QStringLiteral("Erro ao listar agentes."))));
    const HttpResult result = co_await pending;
    co_return objectsOf(decode(result));
}

// Lists the agents who can take conversations in the given inboxes. It falls back to the whole
// account when no inbox is given or when the server answers 404, so a transfer dialog still has
// names to offer.
QCoro::Task<QList<QJsonObject>> ChatwootApi::assignableAgents(QList<qint64> inboxIds) {
    if (inboxIds.isEmpty())
        co_return co_await agents();
    // The key is repeated for each id: 3 and 8 give inbox_ids[]=3&inbox_ids[]=8.
    QStringList query;
    for (const qint64 id : inboxIds)
        query.append(QStringLiteral("inbox_ids[]=") + QString::number(id));
    Call call = get(_acc() + QStringLiteral("/assignable_agents?") + query.join(u'&'), {});
    // Lets a 404 come back as a result instead of an exception, so that the fallback below can act
    // on it. The other statuses are then judged here too.
    call.accepts = Accepts::AnyStatus;
    auto pending = send(std::move(call));
    const HttpResult result = co_await pending;
    if (result.status == 404)
        co_return co_await agents();
    // Comes after the 404 case, so errors such as 401 or 500 are reported and not hidden behind
    // the full list of agents.
    if (result.status != 200)
        throw ApiException(QStringLiteral("Erro ao listar agentes."));
    co_return arrayOrPayloadOf(decode(result));
}

// Finds the conversation's inbox first, then asks for the agents of that inbox.
QCoro::Task<QList<QJsonObject>> ChatwootApi::assignableAgentsFor(qint64 conversationId) {
    // Without the conversation's inbox, every agent is listed as before: the transfer itself
    // still works.
    qint64 inboxId = 0;
    // A cancellation ends the whole call. Any other application error is swallowed and leaves
    // inboxId at 0.
    try {
        auto reading = conversation(conversationId);
        inboxId = (co_await reading).value(QLatin1String("inbox_id")).toInteger();
    } catch (const RequestCancelled &) {
        throw;
    } catch (const AppError &) {
    }
    // A failed read and a missing inbox_id both leave 0 here. The list is then empty, which
    // assignableAgents takes as "all agents".
    auto listing = assignableAgents(inboxId > 0 ? QList<qint64>{inboxId} : QList<qint64>());
    co_return co_await listing;
}

// Accepts any status so that the body of a refusal is still at hand for serverReason; with a
// stricter setting the explanation would be lost before it could be read.
QCoro::Task<> ChatwootApi::createAgent(QString name, QString email, QString role) {
    Call call =
        withBody("POST", _acc() + QStringLiteral("/agents"),
                 OrderedJson().add(u"name", name).add(u"email", email).add(u"role", role).toJson(),
                 Accepts::AnyStatus, {});
    call.deadline = deadlines().lists;
    auto pending = send(std::move(call));
    const HttpResult result = co_await pending;
    if (result.status == 200 || result.status == 201)
        co_return;

    // The server's own explanation (an e-mail already in use, the plan's limit of agents…)
    // says more than a status code.
    const std::optional<QString> reason = serverReason(result);
    // The server's reason becomes the message if there is one; otherwise the text with the status
    // code does. The reason is also passed separately, so whoever catches the exception can tell
    // the server's words from the fallback.
    throw ApiException(reason.value_or(Failure::coded(QStringLiteral("Falha ao adicionar agente ("))
                                           .messageFor(result.status)),
                       reason);
}

// A deletion may be answered with an empty body, so 204 is accepted beside 200 and the reply is
// not decoded.
QCoro::Task<> ChatwootApi::deleteAgent(qint64 agentId) {
    auto pending = send(deletion(itemPath(_acc(), "agents", agentId), Accepts::OkOrNoContent,
                                 Failure::coded(QStringLiteral("Falha ao remover agente ("))));
    co_await pending;
}

QCoro::Task<QList<QJsonObject>> ChatwootApi::teams() {
    auto pending = send(get(_acc() + QStringLiteral("/teams"),
                            Failure::fixed(QStringLiteral("Erro ao listar filas."))));
    const HttpResult result = co_await pending;
    co_return arrayOrPayloadOf(decode(result));
}

// The members are returned as full agent objects, while setTeamMembers takes just their ids.
QCoro::Task<QList<QJsonObject>> ChatwootApi::teamMembers(qint64 teamId) {
    auto pending = send(get(itemPath(_acc(), "teams", teamId) + QStringLiteral("/team_members"),
                            Failure::fixed(QStringLiteral("Erro ao listar agentes da fila."))));
    const HttpResult result = co_await pending;
    co_return arrayOrPayloadOf(decode(result));
}

// Sends the whole membership in one PATCH. The caller has to pass the ids that stay as well as the
// new ones.
QCoro::Task<> ChatwootApi::setTeamMembers(qint64 teamId, QList<qint64> agentIds) {
    auto pending = send(
        withBody("PATCH", itemPath(_acc(), "teams", teamId) + QStringLiteral("/team_members"),
                 OrderedJson().add(u"user_ids", idArray(agentIds)).toJson(), Accepts::AnySuccess,
                 Failure::coded(QStringLiteral("Falha ao salvar agentes ("))));
    co_await pending;
}

// Returns the created team so the caller gets its id without listing again. Automatic assignment
// is switched on for teams created here.
QCoro::Task<QJsonObject> ChatwootApi::createTeam(QString name, QString description) {
    auto pending = send(withBody("POST", _acc() + QStringLiteral("/teams"),
                                 OrderedJson()
                                     .add(u"name", name)
                                     .add(u"description", description)
                                     .add(u"allow_auto_assign", true)
                                     .toJson(),
                                 Accepts::OkOrCreated,
                                 Failure::coded(QStringLiteral("Falha ao criar fila ("))));
    const HttpResult result = co_await pending;
    co_return objectOf(decode(result));
}

QCoro::Task<> ChatwootApi::deleteTeam(qint64 teamId) {
    auto pending = send(deletion(itemPath(_acc(), "teams", teamId), Accepts::OkOrNoContent,
                                 Failure::coded(QStringLiteral("Falha ao excluir fila ("))));
    co_await pending;
}

// Each inbox comes with its settings, among them the message_templates that messageTemplates looks
// for.
QCoro::Task<QList<QJsonObject>> ChatwootApi::inboxes() {
    auto pending = send(get(_acc() + QStringLiteral("/inboxes"),
                            Failure::fixed(QStringLiteral("Erro ao listar inboxes."))));
    const HttpResult result = co_await pending;
    co_return payloadOf(decode(result));
}

// The inbox id is part of the path when reading, whereas setInboxMembers sends it in the body.
QCoro::Task<QList<QJsonObject>> ChatwootApi::inboxMembers(qint64 inboxId) {
    auto pending = send(get(itemPath(_acc(), "inbox_members", inboxId),
                            Failure::fixed(QStringLiteral("Erro ao carregar membros da inbox."))));
    const HttpResult result = co_await pending;
    co_return arrayOrPayloadOf(decode(result));
}

// PATCH makes the list exactly the one given; current servers take POST as "add these", so
// POST is only the way of older servers, which have no PATCH here and whose POST replaces.
QCoro::Task<> ChatwootApi::setInboxMembers(qint64 inboxId, QList<qint64> agentIds) {
    // Path and body are built once because both attempts send the same thing; only the verb
    // differs.
    const QString path = _acc() + QStringLiteral("/inbox_members");
    const QByteArray body =
        OrderedJson().add(u"inbox_id", inboxId).add(u"user_ids", idArray(agentIds)).toJson();
    const Failure failure = Failure::coded(QStringLiteral("Falha ao salvar membros ("));
    // Any status is accepted here because a refusal of PATCH decides what happens next and is not
    // yet an error.
    auto patching = send(withBody("PATCH", path, body, Accepts::AnyStatus, {}));
    const HttpResult patched = co_await patching;
    if (patched.status == 200)
        co_return;
    // Only 404 and 405 say that PATCH does not exist here. For anything else, a 403 for example,
    // the method stops: a POST to a current server could add members without removing the others.
    if (patched.status != 404 && patched.status != 405)
        throw ApiException(failure.messageFor(patched.status));
    // The last attempt, so it gets the real failure text, the same wording as a rejected PATCH.
    auto posting = send(withBody("POST", path, body, Accepts::Ok, failure));
    co_await posting;
}

// Returns labels as objects with their ids, which deleteLabel needs. labels() reduces them to
// titles.
QCoro::Task<QList<QJsonObject>> ChatwootApi::labelsFull() {
    auto pending = send(get(_acc() + QStringLiteral("/labels"),
                            Failure::fixed(QStringLiteral("Erro ao listar marcadores."))));
    const HttpResult result = co_await pending;
    co_return payloadOf(decode(result));
}

QCoro::Task<QStringList> ChatwootApi::labels() {
    const QList<QJsonObject> labels = co_await labelsFull();
    QStringList titles;
    for (const QJsonObject &label : labels) {
        // A title that is missing or is not text becomes an empty string and is skipped, so the
        // list can be shorter than what the server sent.
        const QString title = JsonValues::textOr(label.value(QLatin1String("title")), QString());
        if (!title.isEmpty())
            titles.append(title);
    }
    co_return titles;
}

// The caller chooses just the title. Labels made here start with the same colour and are shown on
// the sidebar.
QCoro::Task<> ChatwootApi::createLabel(QString title) {
    auto pending = send(withBody("POST", _acc() + QStringLiteral("/labels"),
                                 OrderedJson()
                                     .add(u"title", title)
                                     .add(u"color", QStringLiteral("#6C5CE7"))
                                     .add(u"description", QString())
                                     .add(u"show_on_sidebar", true)
                                     .toJson(),
                                 Accepts::OkOrCreated,
                                 Failure::coded(QStringLiteral("Falha ao criar marcador ("))));
    co_await pending;
}

// Takes the numeric id from labelsFull(), not the title that conversations use to refer to a
// label.
QCoro::Task<> ChatwootApi::deleteLabel(qint64 labelId) {
    auto pending = send(deletion(itemPath(_acc(), "labels", labelId), Accepts::AnySuccess,
                                 Failure::coded(QStringLiteral("Falha ao excluir marcador ("))));
    co_await pending;
}

QCoro::Task<QList<QJsonObject>> ChatwootApi::cannedResponses() {
    auto pending = send(get(_acc() + QStringLiteral("/canned_responses"),
                            Failure::fixed(QStringLiteral("Erro ao carregar respostas."))));
    const HttpResult result = co_await pending;
    co_return arrayOrPayloadOf(decode(result));
}

// shortCode is the abbreviation that calls up the response and content is the text it stands for.
// Both are sent as given, without checks here.
QCoro::Task<> ChatwootApi::createCannedResponse(QString shortCode, QString content) {
    auto pending = send(withBody(
        "POST", _acc() + QStringLiteral("/canned_responses"),
        OrderedJson().add(u"short_code", shortCode).add(u"content", content).toJson(),
        Accepts::OkOrCreated, Failure::coded(QStringLiteral("Falha ao criar resposta ("))));
    co_await pending;
}

// The id is the one found in the objects of cannedResponses(), not the short code.
QCoro::Task<> ChatwootApi::deleteCannedResponse(qint64 cannedResponseId) {
    auto pending =
        send(deletion(itemPath(_acc(), "canned_responses", cannedResponseId), Accepts::AnySuccess,
                      Failure::coded(QStringLiteral("Falha ao excluir resposta ("))));
    co_await pending;
}

// The profile belongs to the user and not to one account, so the address starts at m_baseUrl
// instead of _acc(). The reply lists the user's accounts, and the availability is taken from the
// current one.
QCoro::Task<QString> ChatwootApi::myAvailability() {
    // Copied before the first suspension, so the reply is matched with the account that was active
    // when the question was asked, even if m_accountId changes meanwhile.
    const qint64 accountId = m_accountId;
    Call call = get(m_baseUrl + QStringLiteral("/api/v1/profile"), {});
    call.accepts = Accepts::AnyStatus;
    auto pending = send(std::move(call));
    const HttpResult result = co_await pending;
    // Unknown stays unknown: showing "online" for it would tell the agent something false.
    if (result.status != 200)
        co_return QString();
    const QJsonValue accounts = objectOf(decode(result)).value(QLatin1String("accounts"));
    for (const QJsonValue &account : accounts.toArray()) {
        const QJsonObject object = account.toObject();
        // integer() gives an optional, and an empty one is unequal to any number. An entry without
        // a usable id is therefore passed over and cannot match by accident.
        if (JsonValues::integer(object.value(QLatin1String("id"))) == accountId)
            co_return JsonValues::textOr(object.value(QLatin1String("availability")), QString());
    }
    co_return QString();
}

// Sets the availability for the current account alone, which is why account_id goes with it: the
// address names no account.
QCoro::Task<> ChatwootApi::setAvailability(QString availability) {
    // Serialized first and nested with addRaw below, so it arrives as an object and not as a
    // quoted string: {"profile":{"availability":"busy","account_id":7}} for account 7.
    const QByteArray profile =
        OrderedJson().add(u"availability", availability).add(u"account_id", m_accountId).toJson();
    auto pending =
        send(withBody("POST", m_baseUrl + QStringLiteral("/api/v1/profile/availability"),
                      OrderedJson().addRaw(u"profile", profile).toJson(), Accepts::AnySuccess,
                      Failure::coded(QStringLiteral("Falha ao mudar status ("))));
    co_await pending;
}
