/*
 * Works out and checks the id by which an inbox knows a contact. The channel type decides the
 * form: made builds it from the phone, the e-mail address or an existing link, and falls back to a
 * random UUID for other channels. problem tests only the two WhatsApp forms and returns an empty
 * string for the rest. Neither function calls the other, and both only read the JSON they are
 * given.
 */
#include "standin_source_ids.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QUuid>

namespace {

QString channelOf(const QJsonObject &inbox) {
    return inbox["channel_type"].toString();
}

bool twilioWhatsapp(const QJsonObject &inbox) {
    return channelOf(inbox) == u"Channel::TwilioSms" && inbox["medium"].toString() == u"whatsapp";
}

// The first link to this inbox wins; no link gives an empty string.
QString existingLink(const QJsonObject &inbox, const QJsonObject &contact) {
    for (const QJsonValue link : contact["contact_inboxes"].toArray()) {
        if (link["inbox"]["id"] == inbox["id"])
            return link["source_id"].toString();
    }
    return {};
}

} // namespace

namespace StandinSourceIds {

std::optional<QString> made(const QJsonObject &inbox, const QJsonObject &contact) {
    const QString channel = channelOf(inbox);
    const QString phone = contact["phone_number"].toString();
    const QString email = contact["email"].toString();
    // The plus sign goes: "+4912345" becomes "4912345".
    if (channel == u"Channel::Whatsapp")
        return phone.isEmpty() ? std::nullopt : std::optional(QString(phone).remove(u'+'));
    // Must stay ahead of the plain Twilio test, which would also match and leave out the
    // "whatsapp:" prefix.
    if (twilioWhatsapp(inbox))
        return phone.isEmpty() ? std::nullopt : std::optional(QStringLiteral("whatsapp:") + phone);
    if (channel == u"Channel::TwilioSms" || channel == u"Channel::Sms")
        return phone.isEmpty() ? std::nullopt : std::optional(phone);
    if (channel == u"Channel::Email")
        return email.isEmpty() ? std::nullopt : std::optional(email);
    const QString existing = existingLink(inbox, contact);
    if (channel == u"Channel::WebWidget")
        return existing.isEmpty() ? std::nullopt : std::optional(existing);
    // The UUID is new on each call, so a caller has to keep the one it got.
    return existing.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : existing;
}

QString problem(const QJsonObject &inbox, const QString &sourceId) {
    // At least one digit is required, so an empty id is refused, as is "+4912345" with its plus
    // sign.
    static const QRegularExpression whatsapp(QStringLiteral("^\\d{1,15}$"));
    static const QRegularExpression twilio(QStringLiteral("^whatsapp:\\+\\d{1,15}$"));
    if (channelOf(inbox) == u"Channel::Whatsapp" && !whatsapp.match(sourceId).hasMatch())
        return QStringLiteral(
            "invalid source id for whatsapp inbox. valid Regex (?-mix:^\\d{1,15}\\z)");
    if (twilioWhatsapp(inbox) && !twilio.match(sourceId).hasMatch())
        return QStringLiteral("invalid source id for twilio whatsapp inbox. valid Regex "
                              "(?-mix:^whatsapp:\\+\\d{1,15}\\z)");
    return {};
}

} // namespace StandinSourceIds
