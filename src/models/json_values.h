#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

// Tolerant readers shared by the records built from JSON.
namespace JsonValues {

// The value as a whole 64-bit integer, or nothing when it is not a JSON number holding one.
std::optional<qint64> integer(const QJsonValue &value);

// The text form of any JSON value: strings as they are, whole numbers without a fraction,
// booleans as "true"/"false", arrays and objects as compact JSON, null and absent as "".
QString text(const QJsonValue &value);

// text(value) unless the value is absent or null, in which case the fallback.
QString textOr(const QJsonValue &value, const QString &fallback);

} // namespace JsonValues
