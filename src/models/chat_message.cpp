#include "chat_message.h"

#include "json_values.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <cmath>

namespace {

qint64 truncatedNumber(double value) {
    if (!std::isfinite(value) || value >= 9.2233720368547758e18 || value < -9.2233720368547758e18)
        return 0;
    return static_cast<qint64>(std::trunc(value));
}

qint64 parsedDecimal(const QString &text) {
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    if (!decimal.match(text).hasMatch())
        return 0;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? value : 0;
}

qint64 _toInt(const QJsonValue &value) {
    if (value.isDouble()) {
        if (const auto whole = JsonValues::integer(value))
            return *whole;
        return truncatedNumber(value.toDouble());
    }
    if (value.isString())
        return parsedDecimal(value.toString());
    return 0;
}

qint64 _toMessageType(const QJsonValue &value) {
    if (value.isString()) {
        static const QLatin1String names[] = {QLatin1String("incoming"), QLatin1String("outgoing"),
                                              QLatin1String("activity"), QLatin1String("template")};
        const QString text = value.toString();
        for (qint64 kind = 0; kind < 4; ++kind) {
            if (text == names[kind])
                return kind;
        }
    }
    return _toInt(value);
}

} // namespace

ChatMessage ChatMessage::fromJson(const QJsonObject &json) {
    ChatMessage message;
    const QJsonValue attachments = json.value(QLatin1String("attachments"));
    if (attachments.isArray()) {
        for (const QJsonValue &element : attachments.toArray()) {
            if (element.isObject())
                message.attachments.append(Attachment::fromJson(element.toObject()));
        }
    }
    message.id = _toInt(json.value(QLatin1String("id")));
    message.body = JsonValues::textOr(json.value(QLatin1String("content")), QString());
    message.messageType = _toMessageType(json.value(QLatin1String("message_type")));
    message.isPrivate = json.value(QLatin1String("private")) == QJsonValue(true);
    message.createdAt = _toInt(json.value(QLatin1String("created_at")));
    message.deliveryStatus =
        JsonValues::textOr(json.value(QLatin1String("status")), QStringLiteral("sent"));
    return message;
}
