// Searching the account on the server.
#include "api_errors.h"
#include "chatwoot_api.h"
#include "models/json_values.h"

#include <QSet>

namespace {

QSet<qint64> idsOf(const QList<QJsonObject> &objects) {
    QSet<qint64> ids;
    for (const QJsonObject &object : objects)
        ids.insert(JsonValues::integer(object.value(QLatin1String("id"))).value_or(0));
    return ids;
}

} // namespace

// A section of the account-wide search; one the server's version leaves out is empty.
QList<QJsonObject> ChatwootApi::searchSection(const QJsonObject &sections, const char *key) {
    const QJsonValue section = sections.value(QLatin1String(key));
    return section.isNull() || section.isUndefined() ? QList<QJsonObject>() : objectsOf(section);
}

QCoro::Task<SearchResults> ChatwootApi::search(QString text) {
    const Failure failure = Failure::coded(QStringLiteral("Erro ao buscar ("));
    const QString query = formEncode(text);
    // Both at once: the conversation search finds message text on every server version, the
    // account-wide one (newer servers) adds the sections the first does not have.
    Call byMessages = get(_acc() + QStringLiteral("/conversations/search?q=") + query, {});
    byMessages.accepts = Accepts::AnyStatus;
    byMessages.deadline = deadlines().lists;
    Call everywhere = get(_acc() + QStringLiteral("/search?q=") + query, {});
    everywhere.accepts = Accepts::AnyStatus;
    everywhere.deadline = deadlines().lists;
    auto conversationsSearch = send(std::move(byMessages));
    auto accountSearch = send(std::move(everywhere));
    const HttpResult conversations = co_await conversationsSearch;
    const HttpResult account = co_await accountSearch;
    for (const HttpResult *result : {&conversations, &account})
        if (result->status != 200 && result->status != 404)
            throw ApiException(failure.messageFor(result->status, serverReason(*result)));

    SearchResults found;
    if (conversations.status == 200)
        found.conversations = conversationsPageOf(decode(conversations)).list;
    if (account.status == 200) {
        const QJsonObject sections =
            objectOf(objectOf(decode(account)).value(QLatin1String("payload")));
        const QSet<qint64> whole = idsOf(found.conversations);
        for (const QJsonObject &conversation : searchSection(sections, "conversations")) {
            if (!whole.contains(
                    JsonValues::integer(conversation.value(QLatin1String("id"))).value_or(0)))
                found.conversations.append(conversation);
        }
        found.messages = searchSection(sections, "messages");
        found.contacts = searchSection(sections, "contacts");
    } else {
        // A server without the account-wide search still finds contacts.
        auto contacts = searchContacts(text);
        found.contacts = co_await contacts;
    }
    co_return found;
}
