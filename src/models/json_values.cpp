/*
 * Reads JSON values leniently for the record classes: integer() refuses what is not exactly a
 * whole number, text() renders any type as a string, and textOr() adds a fallback for missing
 * values.
 */
#include "json_values.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <cmath>

namespace JsonValues {

std::optional<qint64> integer(const QJsonValue &value) {
    if (!value.isDouble())
        return std::nullopt;
    // toInteger() answers its default for fractions and out-of-range numbers; two different
    // defaults tell a stored value equal to the default from a failure.
    const qint64 a = value.toInteger(0);
    // For 2.5 the two calls answer 0 and 1, so it is refused; a real 0 answers 0 both times and is
    // kept.
    const qint64 b = value.toInteger(1);
    if (a != b)
        return std::nullopt;
    return a;
}

QString text(const QJsonValue &value) {
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        // Whole numbers are printed as integers first, because the 'g' format below may switch
        // large ones to exponent form.
        if (const auto whole = integer(value))
            return QString::number(*whole);
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return {};
}

QString textOr(const QJsonValue &value, const QString &fallback) {
    // An empty string is a present value, so it is returned as it is and does not trigger the
    // fallback.
    if (value.isNull() || value.isUndefined())
        return fallback;
    return text(value);
}

} // namespace JsonValues
