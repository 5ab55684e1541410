/*
 * Reduces a server's template list to those that can be sent unchanged, and builds the parameters
 * for sending one. `sendableOf` reads each entry tolerantly, takes its text through `bodyOf` and
 * then filters, so a malformed entry is dropped rather than failing the list.
 */
#include "message_template.h"

#include "json_values.h"

namespace {

// The first BODY component decides. Without one the result is empty, which makes `sendableOf`
// leave the template out.
QString bodyOf(const QJsonObject &entry) {
    for (const QJsonValue &component : entry.value(QLatin1String("components")).toArray()) {
        const QJsonObject object = component.toObject();
        if (JsonValues::textOr(object.value(QLatin1String("type")), QString())
                .compare(QLatin1String("BODY"), Qt::CaseInsensitive) == 0)
            return JsonValues::textOr(object.value(QLatin1String("text")), QString());
    }
    return {};
}

} // namespace

QList<MessageTemplate> MessageTemplate::sendableOf(const QJsonArray &templates) {
    QList<MessageTemplate> sendable;
    for (const QJsonValue &value : templates) {
        const QJsonObject entry = value.toObject();
        const QString status = JsonValues::textOr(entry.value(QLatin1String("status")), QString());
        // Filled by position: these values must follow the order in which the struct declares its
        // fields, all of them strings.
        MessageTemplate candidate{
            JsonValues::textOr(entry.value(QLatin1String("name")), QString()),
            JsonValues::textOr(entry.value(QLatin1String("language")), QString()),
            JsonValues::textOr(entry.value(QLatin1String("category")), QString()),
            bodyOf(entry),
        };
        if (status.compare(QLatin1String("APPROVED"), Qt::CaseInsensitive) != 0 ||
            candidate.name.isEmpty() || candidate.body.trimmed().isEmpty() ||
            candidate.body.contains(QLatin1String("{{")))
            continue;
        sendable.append(candidate);
    }
    return sendable;
}

QJsonObject MessageTemplate::params() const {
    // `processed_params` stays empty because `sendableOf` lets no body containing "{{" through.
    return {{QStringLiteral("name"), name},
            {QStringLiteral("category"), category},
            {QStringLiteral("language"), language},
            {QStringLiteral("processed_params"), QJsonObject()}};
}
