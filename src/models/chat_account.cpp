#include "chat_account.h"

#include "app_error.h"
#include "json_values.h"
#include "ordered_json.h"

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
    account.name = JsonValues::textOr(json.value(QLatin1String("name")),
                                      QStringLiteral("Conta ") + QString::number(*id));
    account.role = JsonValues::textOr(json.value(QLatin1String("role")), QString());
    return account;
}
