/*
 * Reads one JSON message object into a ChatMessage, with a fallback for each kind of value. Ids
 * and times go through _toInt, which takes JSON numbers and decimal strings alike and ends in 0
 * for the rest. The sender comes from the nested object first, and the flat sender_id and
 * sender_type fill its gaps.
 */
#include "chat_message.h"

#include "json_values.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <cmath>

namespace {

qint64 truncatedNumber(double value) {
    // Casting a double outside the qint64 range is undefined behaviour. The bounds are 2^63 and
    // -2^63: the upper one is excluded because it does not fit, the lower one does. Inside them
    // -3.7 becomes -3.
    if (!std::isfinite(value) || value >= 9.2233720368547758e18 || value < -9.2233720368547758e18)
        return 0;
    return static_cast<qint64>(std::trunc(value));
}

qint64 parsedDecimal(const QString &text) {
    // toLongLong alone would skip leading spaces; with the pattern " 42" gives 0, while "+42"
    // gives 42.
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    if (!decimal.match(text).hasMatch())
        return 0;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // A run of digits too long for qint64 passes the pattern but fails here, and gives 0.
    return ok ? value : 0;
}

qint64 _toInt(const QJsonValue &value) {
    if (value.isDouble()) {
        if (const auto whole = JsonValues::integer(value))
            return *whole;
        // A double cannot hold every integer above 2^53, so this path serves only numbers that
        // integer() gives no value for.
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
        // The index is the type's number: "activity" gives 2. Other text goes on to _toInt, so "1"
        // gives 1 and an unknown name gives 0, the same as "incoming".
        for (qint64 kind = 0; kind < 4; ++kind) {
            if (text == names[kind])
                return kind;
        }
    }
    return _toInt(value);
}

// Live events carry the writer's model name as well: "User", "AgentBot", "Contact".
QString senderKindOf(const QJsonObject &json, const QJsonObject &sender) {
    const QString kind = JsonValues::textOr(sender.value(QLatin1String("type")), QString());
    if (!kind.isEmpty())
        return kind;
    const QString model = JsonValues::textOr(json.value(QLatin1String("sender_type")), QString());
    if (model == QLatin1String("User"))
        return QStringLiteral("user");
    if (model == QLatin1String("AgentBot"))
        return QStringLiteral("agent_bot");
    if (model == QLatin1String("Contact"))
        return QStringLiteral("contact");
    return {};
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
    // Only a JSON true counts; 1 or "true" leaves the message public.
    message.isPrivate = json.value(QLatin1String("private")) == QJsonValue(true);
    message.createdAt = _toInt(json.value(QLatin1String("created_at")));
    message.deliveryStatus =
        JsonValues::textOr(json.value(QLatin1String("status")), QStringLiteral("sent"));
    message.externalError = JsonValues::textOr(json.value(QLatin1String("content_attributes"))
                                                   .toObject()
                                                   .value(QLatin1String("external_error")),
                                               QString())
                                .trimmed();
    const QJsonObject sender = json.value(QLatin1String("sender")).toObject();
    message.senderId = _toInt(sender.value(QLatin1String("id")));
    // 0 doubles as "no usable id", so an unreadable sender id also leads to the flat field.
    if (message.senderId == 0)
        message.senderId = _toInt(json.value(QLatin1String("sender_id")));
    message.senderName =
        JsonValues::textOr(sender.value(QLatin1String("available_name")), QString());
    if (message.senderName.isEmpty())
        message.senderName = JsonValues::textOr(sender.value(QLatin1String("name")), QString());
    message.senderKind = senderKindOf(json, sender);
    message.echoId = JsonValues::textOr(json.value(QLatin1String("echo_id")), QString());
    return message;
}
