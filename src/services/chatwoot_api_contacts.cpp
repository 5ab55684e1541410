// Contact and custom attribute operations of ChatwootApi.
#include "chatwoot_api.h"

#include "api_errors.h"
#include "models/json_values.h"
#include "models/ordered_json.h"

#include <QJsonArray>

namespace {

// Turns each contact or custom attribute operation into a request under the account path, awaits
// it through send() and shapes the decoded JSON into the value returned. A refused status normally
// surfaces as an exception from send(), carrying the sentence or code prefix given with the call,
// so the code after an await handles accepted replies; the contactable inboxes lookup takes any
// status and judges it itself. Shape helpers then throw FormatError for JSON of the wrong type.
// Nothing is cached between calls, so a caller wanting fresh data after a write has to ask again.
QString contactPath(const QString &acc, qint64 contactId) {
    return acc + QStringLiteral("/contacts/") + QString::number(contactId);
}

} // namespace

// Shared by the label filter and the label count, so both match the same contacts. For the label
// "vip" the body holds one condition: attribute_key "labels", filter_operator "equal_to", values
// ["vip"] and query_operator null, as no second condition follows.
QByteArray ChatwootApi::_labelFilterBody(const QString &label) {
    const QByteArray condition = OrderedJson()
                                     .add(u"attribute_key", QStringLiteral("labels"))
                                     .add(u"filter_operator", QStringLiteral("equal_to"))
                                     .add(u"values", QJsonArray{label})
                                     .add(u"query_operator", QJsonValue::Null)
                                     .toJson();
    // The condition is already JSON text, so it goes in raw; adding it as a string value would
    // quote it.
    return OrderedJson().addRaw(u"payload", OrderedJson::array({condition})).toJson();
}

QCoro::Task<QJsonObject> ChatwootApi::contact(qint64 contactId) {
    auto pending = send(get(contactPath(_acc(), contactId),
                            Failure::fixed(QStringLiteral("Erro ao carregar contato."))));
    const HttpResult result = co_await pending;
    co_return contactOf(decode(result));
}

QCoro::Task<QList<QJsonObject>> ChatwootApi::contactConversations(qint64 contactId) {
    auto pending =
        send(get(contactPath(_acc(), contactId) + QStringLiteral("/conversations"),
                 Failure::fixed(QStringLiteral("Erro ao listar conversas do contato."))));
    const HttpResult result = co_await pending;
    co_return payloadOf(decode(result));
}

QCoro::Task<QList<ContactableInbox>> ChatwootApi::contactableInboxes(qint64 contactId) {
    const Failure failure = Failure::coded(QStringLiteral("Erro ao listar canais do contato ("));
    Call call = get(contactPath(_acc(), contactId) + QStringLiteral("/contactable_inboxes"), {});
    // Lets a 404 come back as a result instead of an exception, which the fallback below depends
    // on. The status check that send() would have made is therefore repeated by hand after it.
    call.accepts = Accepts::AnyStatus;
    auto pending = send(std::move(call));
    const HttpResult result = co_await pending;
    QList<ContactableInbox> reachable;
    if (result.status == 404) {
        auto listing = inboxes();
        const QList<QJsonObject> all = co_await listing;
        // The empty source id marks an inbox whose contact id is unknown; createConversation
        // accepts it and leaves the id to the server.
        for (const QJsonObject &inbox : all)
            reachable.append({inbox, QString()});
        co_return reachable;
    }
    // A 500 gives "Erro ao listar canais do contato (500).".
    if (result.status != 200)
        throw ApiException(failure.messageFor(result.status));
    for (const QJsonObject &entry : payloadOf(decode(result))) {
        const QJsonObject inbox = entry.value(QLatin1String("inbox")).toObject();
        // toObject() yields an empty object when "inbox" is missing or not an object, so such
        // entries are skipped rather than failing the whole list.
        if (!inbox.isEmpty())
            reachable.append(
                {inbox, JsonValues::textOr(entry.value(QLatin1String("source_id")), QString())});
    }
    co_return reachable;
}

// A null or absent payload means no contact and gives an empty object, which callers must check
// for. A payload of another type, such as an array, throws FormatError.
QJsonObject ChatwootApi::contactOf(const QJsonValue &reply) {
    const QJsonValue payload = objectOf(reply).value(QLatin1String("payload"));
    if (payload.isNull() || payload.isUndefined())
        return {};
    return objectOf(payload);
}

QCoro::Task<QList<QJsonObject>> ChatwootApi::searchContacts(QString text, int page) {
    // The text must be encoded, or an "&" in it would end the q parameter: "ana & bia" becomes
    // "ana+%26+bia".
    auto pending = send(get(_acc() + QStringLiteral("/contacts/search?q=") + formEncode(text) +
                                QStringLiteral("&page=") + QString::number(page),
                            Failure::fixed(QStringLiteral("Erro ao buscar contatos."))));
    const HttpResult result = co_await pending;
    co_return payloadOf(decode(result));
}

QCoro::Task<QList<QJsonObject>> ChatwootApi::listContacts(int page) {
    // The leading minus sorts descending, so the contacts active most recently come first.
    auto pending = send(get(_acc() + QStringLiteral("/contacts?page=") + QString::number(page) +
                                QStringLiteral("&sort=-last_activity_at"),
                            Failure::fixed(QStringLiteral("Erro ao listar contatos."))));
    const HttpResult result = co_await pending;
    co_return payloadOf(decode(result));
}

QCoro::Task<QList<QJsonObject>> ChatwootApi::filterContactsByLabel(QString label, int page) {
    // The page number travels in the address, while the body carries only the filter.
    auto pending = send(
        withBody("POST", _acc() + QStringLiteral("/contacts/filter?page=") + QString::number(page),
                 _labelFilterBody(label), Accepts::Ok,
                 Failure::fixed(QStringLiteral("Erro ao filtrar contatos."))));
    const HttpResult result = co_await pending;
    co_return payloadOf(decode(result));
}

QCoro::Task<qint64> ChatwootApi::countContactsByLabel(QString label) {
    // A refused count is unknown, not zero: a real-looking 0 would mislead.
    auto pending =
        send(withBody("POST", _acc() + QStringLiteral("/contacts/filter"), _labelFilterBody(label),
                      Accepts::Ok, Failure::coded(QStringLiteral("Erro ao contar contatos ("))));
    const HttpResult result = co_await pending;
    // The total comes from "meta", not from counting rows, since a page holds at most 15: with 40
    // matches the rows alone would say 15. An accepted reply without a readable count gives 0.
    const QJsonValue meta = objectOf(decode(result)).value(QLatin1String("meta"));
    co_return JsonValues::integer(meta.toObject().value(QLatin1String("count"))).value_or(0);
}

QCoro::Task<QStringList> ChatwootApi::contactLabels(qint64 contactId) {
    auto pending =
        send(get(contactPath(_acc(), contactId) + QStringLiteral("/labels"),
                 Failure::fixed(QStringLiteral("Erro ao carregar marcadores do contato."))));
    const HttpResult result = co_await pending;
    co_return payloadTextsOf(decode(result));
}

QCoro::Task<> ChatwootApi::setContactLabels(qint64 contactId, QStringList labels) {
    // The labels go out as one array, and an empty list is still sent, as an empty array.
    auto pending =
        send(withBody("POST", contactPath(_acc(), contactId) + QStringLiteral("/labels"),
                      OrderedJson().add(u"labels", QJsonArray::fromStringList(labels)).toJson(),
                      Accepts::Ok, Failure::coded(QStringLiteral("Falha ao salvar marcadores ("))));
    co_await pending;
}

QCoro::Task<> ChatwootApi::updateContact(qint64 contactId,
                                         QList<std::pair<QString, QJsonValue>> changes) {
    // OrderedJson keeps the caller's key order, which QJsonObject would replace with its own
    // sorted one.
    OrderedJson body;
    for (const auto &[key, value] : changes)
        body.add(key, value);
    auto pending = send(withBody("PUT", contactPath(_acc(), contactId), body.toJson(), Accepts::Ok,
                                 Failure::coded(QStringLiteral("Falha ao salvar contato ("))));
    co_await pending;
}

QCoro::Task<> ChatwootApi::deleteContact(qint64 contactId) {
    // Both 200 and 204 count as deleted.
    auto pending = send(deletion(contactPath(_acc(), contactId), Accepts::OkOrNoContent,
                                 Failure::coded(QStringLiteral("Falha ao excluir contato ("))));
    co_await pending;
}

QCoro::Task<QList<CustomFieldDef>> ChatwootApi::customFields() {
    auto pending = send(get(_acc() + QStringLiteral("/custom_attribute_definitions"),
                            Failure::fixed(QStringLiteral("Erro ao carregar campos."))));
    const HttpResult result = co_await pending;
    co_return customFieldsOf(decode(result));
}

// Expects a bare array, unlike the contact lists, which sit under "payload"; any other type throws
// FormatError. The definitions keep the reply's order.
QList<CustomFieldDef> ChatwootApi::customFieldsOf(const QJsonValue &reply) {
    QList<CustomFieldDef> fields;
    for (const QJsonObject &definition : objectsOf(reply))
        fields.append(CustomFieldDef::fromJson(definition));
    return fields;
}
