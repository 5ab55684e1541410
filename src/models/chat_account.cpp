/*
 * Converts an agent's accounts between JSON and ChatAccount values. Reading is strict about the id
 * and the shape of a list, where it throws, and lenient about the name and role, which have
 * fallbacks.
 */
#include "chat_account.h"

#include "app_error.h"
#include "json_values.h"
#include "ordered_json.h"

#include <QJsonArray>

bool ChatAccount::isAdministrator() const {
    return role.isEmpty() || role == QLatin1String("administrator");
}

QByteArray ChatAccount::toJson() const {
    return OrderedJson().add(u"id", id).add(u"name", name).add(u"role", role).toJson();
}

ChatAccount ChatAccount::fromJson(const QJsonObject &json) {
    const auto id = JsonValues::integer(json.value(QLatin1String("id")));
    if (!id)
        throw FormatError(QStringLiteral("Conta sem id inteiro."));
    ChatAccount account;
    account.id = *id;
    // Only an absent or null name gets the fallback: id 7 gives "Conta 7", while an empty name is
    // kept as it is.
    account.name = JsonValues::textOr(json.value(QLatin1String("name")),
                                      QStringLiteral("Conta ") + QString::number(*id));
    account.role = JsonValues::textOr(json.value(QLatin1String("role")), QString());
    return account;
}

QList<ChatAccount> ChatAccount::listFromJson(const QJsonValue &value) {
    QList<ChatAccount> accounts;
    if (value.isNull() || value.isUndefined())
        return accounts;
    if (!value.isArray())
        throw FormatError(QStringLiteral("Lista de contas inválida."));
    // One bad element rejects the whole list, since fromJson throws as well when an id is
    // unusable.
    for (const QJsonValue &account : value.toArray()) {
        if (!account.isObject())
            throw FormatError(QStringLiteral("Lista de contas inválida."));
        accounts.append(fromJson(account.toObject()));
    }
    return accounts;
}
