/*
 * Turns a conversation's JSON object into the values that a tile shows and a search matches.
 * content() gathers the shown values, taking the contact from "meta" and "sender" and the titles
 * from labels(), which can also be called alone when nothing else is needed. time(), channel() and
 * oneLine() each turn one raw value into its shown form. Nothing about a conversation is kept
 * between calls.
 */
#include "conversation_tile.h"

#include "models/json_values.h"
#include "models/mention_text.h"
#include "models/text_match.h"
#include "theme.h"
#include "whatsapp_text.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QRegularExpression>

namespace ConversationTile {

namespace {

// toObject() gives an empty object for a missing or mistyped value, so without "meta" or "sender"
// every contact key reads as undefined and its default applies.
QJsonObject sender(const QJsonObject &conversation) {
    return conversation.value(QLatin1String("meta"))
        .toObject()
        .value(QLatin1String("sender"))
        .toObject();
}

} // namespace

QString time(qint64 seconds, const QDateTime &now) {
    if (seconds == 0)
        return {};
    const QDateTime moment = QDateTime::fromSecsSinceEpoch(seconds).toLocalTime();
    // Calendar days are compared, not elapsed hours: at 00:05, a message from 23:59 already shows
    // its date.
    if (moment.date() == now.toLocalTime().date())
        return moment.toString(QStringLiteral("HH:mm"));
    return moment.toString(QStringLiteral("dd/MM"));
}

ChannelBadge channel(const QString &channelType) {
    static const QColor whatsappGreen(QRgb(0xFF25D366));
    static const QColor telegramBlue(QRgb(0xFF0088CC));
    static const QColor emailRed(QRgb(0xFFEA4335));
    static const QColor facebookBlue(QRgb(0xFF1877F2));
    if (channelType == QLatin1String("Channel::Whatsapp") ||
        channelType == QLatin1String("Channel::Api"))
        return {QStringLiteral("chat"), whatsappGreen};
    if (channelType == QLatin1String("Channel::Telegram"))
        return {QStringLiteral("send"), telegramBlue};
    if (channelType == QLatin1String("Channel::Email"))
        return {QStringLiteral("email"), emailRed};
    if (channelType == QLatin1String("Channel::WebWidget"))
        return {QStringLiteral("language"), Theme::primary};
    if (channelType == QLatin1String("Channel::FacebookPage"))
        return {QStringLiteral("facebook"), facebookBlue};
    return {QStringLiteral("chat_bubble"), Theme::mutedGrey};
}

Content content(const QJsonObject &conversation) {
    const QJsonObject contact = sender(conversation);
    Content shown;
    shown.id = JsonValues::integer(conversation.value(QLatin1String("id"))).value_or(0);
    shown.name = JsonValues::textOr(contact.value(QLatin1String("name")),
                                    QCoreApplication::translate("ConversationTile", "Sem nome"));
    shown.thumbnail = JsonValues::text(contact.value(QLatin1String("thumbnail")));
    shown.online = contact.value(QLatin1String("availability_status")) == QLatin1String("online");
    // The mention pass runs first and the formatting pass works on its result. The text is not yet
    // joined into one line; oneLine() does that.
    shown.lastMessage = WhatsAppText::plain(MentionText::readable(
        JsonValues::text(conversation.value(QLatin1String("last_non_activity_message"))
                             .toObject()
                             .value(QLatin1String("content")))));
    shown.unreadCount =
        JsonValues::integer(conversation.value(QLatin1String("unread_count"))).value_or(0);
    // A fractional timestamp still names its second.
    const QJsonValue timestamp = conversation.value(QLatin1String("timestamp"));
    // When integer() gives no value, the double is cut towards zero: 1700000000.9 becomes
    // 1700000000. A missing key ends as 0, which time() shows as an empty string.
    shown.timestamp = JsonValues::integer(timestamp).value_or(qint64(timestamp.toDouble()));
    shown.labels = labels(conversation);
    return shown;
}

QStringList labels(const QJsonObject &conversation) {
    const QJsonArray all = conversation.value(QLatin1String("labels")).toArray();
    QStringList shown;
    // Five labels give the first three; a missing key reads as an empty array and gives an empty
    // list.
    for (qsizetype i = 0; i < all.size() && i < MaxLabels; ++i)
        shown.append(JsonValues::text(all.at(i)));
    return shown;
}

QString emptyMessageText() {
    return QCoreApplication::translate("ConversationTile", "Sem mensagens");
}

QString oneLine(const QString &message) {
    // The spaces around a break go with it, so "a \r\n\n b" becomes "a b". The pattern is static
    // to be compiled once, not for every row painted.
    static const QRegularExpression breaks(QStringLiteral("\\s*[\\r\\n\\x{2028}\\x{2029}]\\s*"));
    return QString(message).replace(breaks, QStringLiteral(" "));
}

QString searchableName(const QJsonObject &conversation) {
    return TextMatch::folded(JsonValues::text(sender(conversation).value(QLatin1String("name"))));
}

QString searchablePhone(const QJsonObject &conversation) {
    // Lower-casing touches letters only; digits and a leading + pass through it unchanged.
    return JsonValues::text(sender(conversation).value(QLatin1String("phone_number"))).toLower();
}

} // namespace ConversationTile
