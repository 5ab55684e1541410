/*
 * Builds the agent's profile from JSON: a malformed id stops it with FormatError, while the text
 * fields have fallbacks.
 */
#include "profile_result.h"

#include "models/app_error.h"
#include "models/json_values.h"

ProfileResult ProfileResult::fromJson(const QJsonObject &json) {
    ProfileResult profile;
    const QJsonValue id = json.value(QLatin1String("id"));
    // A missing or null id is accepted and leaves agentId at 0.
    if (!id.isNull() && !id.isUndefined()) {
        const auto agentId = JsonValues::integer(id);
        if (!agentId)
            throw FormatError(QStringLiteral("Perfil com id inválido."));
        profile.agentId = *agentId;
    }
    profile.pubsubToken = JsonValues::textOr(json.value(QLatin1String("pubsub_token")), QString());
    // The inner call makes available_name the fallback for name, before the empty string.
    profile.name = JsonValues::textOr(
        json.value(QLatin1String("name")),
        JsonValues::textOr(json.value(QLatin1String("available_name")), QString()));
    profile.email = JsonValues::textOr(json.value(QLatin1String("email")), QString());

    profile.accounts = ChatAccount::listFromJson(json.value(QLatin1String("accounts")));
    return profile;
}
