/*
 * Reads a custom attribute definition from JSON, filling each gap with a default instead of
 * failing.
 */
#include "custom_field_def.h"

#include "json_values.h"

#include <QJsonArray>

CustomFieldDef CustomFieldDef::fromJson(const QJsonObject &json) {
    CustomFieldDef field;
    field.attributeKey = JsonValues::textOr(json.value(QLatin1String("attribute_key")), QString());
    // Falls back to the key, so attributeKey must be read first.
    field.displayName =
        JsonValues::textOr(json.value(QLatin1String("attribute_display_name")), field.attributeKey);
    field.attributeModel =
        JsonValues::textOr(json.value(QLatin1String("attribute_model")), QString());
    field.displayType = JsonValues::textOr(json.value(QLatin1String("attribute_display_type")),
                                           QStringLiteral("text"));
    const QJsonValue values = json.value(QLatin1String("attribute_values"));
    // A value that is not an array yields no entries, while a null element inside an array becomes
    // an empty string.
    for (const QJsonValue &value : values.toArray())
        field.allowedValues.append(JsonValues::text(value));
    return field;
}
