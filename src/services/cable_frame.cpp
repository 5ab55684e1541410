/*
 * Turns the text of one frame into a CableFrame in two steps: decode() parses the JSON and adds
 * the identifier, while decodeObject() finds the kind from "type" or else from the "message"
 * object. What fits neither comes back as the default frame, whose kind is Ignored. belongsTo() is
 * a separate test on an event's data.
 */
#include "cable_frame.h"

#include "models/json_values.h"

#include <QJsonDocument>
#include <QJsonParseError>

CableFrame CableFrame::decode(const QString &frame) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(frame.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    const QJsonObject object = document.object();
    CableFrame decoded = decodeObject(object);
    // Becomes empty when the key is missing or not text, and CableConnection::onText hands a frame
    // with an empty identifier to all its cables.
    decoded.identifier = object.value(QLatin1String("identifier")).toString();
    return decoded;
}

CableFrame CableFrame::decodeObject(const QJsonObject &object) {
    const QString type = object.value(QLatin1String("type")).toString();
    if (type == QLatin1String("confirm_subscription"))
        return {Kind::Confirmed, {}, {}};
    if (type == QLatin1String("reject_subscription"))
        return {Kind::Rejected, {}, {}};
    if (type == QLatin1String("ping") || type == QLatin1String("welcome"))
        return {};

    const QJsonValue message = object.value(QLatin1String("message"));
    if (!message.isObject())
        return {};
    const QJsonObject body = message.toObject();
    const QString name = JsonValues::textOr(body.value(QLatin1String("event")), QString());
    const QJsonValue data = body.value(QLatin1String("data"));
    // Missing or null data passes and becomes an empty object; a list, text or number there makes
    // the frame ignored.
    if (name.isEmpty() || !(data.isObject() || data.isNull() || data.isUndefined()))
        return {};
    return {Kind::Event, CableEvent{name, data.toObject()}, {}};
}

bool CableFrame::belongsTo(const QJsonObject &data, qint64 accountId) {
    const QJsonValue id = data.value(QLatin1String("account_id"));
    if (id.isUndefined() || id.isNull())
        return true;
    if (const auto number = JsonValues::integer(id))
        return *number == accountId;
    // An id not read as an integer must equal the account's decimal digits: for account 7, exactly
    // "7".
    return JsonValues::text(id) == QString::number(accountId);
}
