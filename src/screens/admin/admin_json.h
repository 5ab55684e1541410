#pragma once

#include "models/json_values.h"

#include <QJsonObject>
#include <QLatin1String>

// Reading the keys the administration screens show from the server's objects, each with its
// default: 0 for an absent id, the empty text for an absent text.
namespace AdminJson {

inline qint64 id(const QJsonObject &object) {
    return JsonValues::integer(object.value(QLatin1String("id"))).value_or(0);
}

inline QString text(const QJsonObject &object, const char *key) {
    return JsonValues::text(object.value(QLatin1String(key)));
}

} // namespace AdminJson
