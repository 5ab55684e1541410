#pragma once

#include <QColor>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// The rules of one conversation tile, kept apart from painting so that the list model (for
// screen readers), the delegate and tests read a conversation the same way.
namespace ConversationTile {

// Only this many labels are shown; the rest are not hinted at.
inline constexpr int MaxLabels = 3;

// "HH:mm" for a moment of today (local time), "dd/MM" for any other day, "" for 0.
QString time(qint64 seconds, const QDateTime &now = QDateTime::currentDateTime());

struct ChannelBadge {
    QString iconName; // Material Icons ligature
    QColor color;
};
// Matched exactly, letter case included; anything unknown gets the plain grey bubble.
ChannelBadge channel(const QString &channelType);

// What a tile shows of a conversation object, each key read with its default.
struct Content {
    qint64 id = 0;
    QString name;        // the contact's name; "Sem nome" when absent
    QString thumbnail;   // URL of the contact's picture, empty for none
    bool online = false; // the contact's availability is "online"
    QString lastMessage; // empty when there is none (see emptyMessageText)
    qint64 unreadCount = 0;
    qint64 timestamp = 0; // seconds since the epoch, 0 for none
    QStringList labels;   // the first MaxLabels label titles
};
Content content(const QJsonObject &conversation);
// Only the labels of content(): what a tile's height depends on.
QStringList labels(const QJsonObject &conversation);

// Shown in place of an empty last message.
QString emptyMessageText();

// A message as the tile's one line shows it: each run of line breaks becomes one space.
QString oneLine(const QString &message);

// The contact's name and phone number as the search matches them (the name folded as
// TextMatch does, the phone in lower case, "" when absent); unlike the shown name, a missing name
// has no placeholder to match.
QString searchableName(const QJsonObject &conversation);
QString searchablePhone(const QJsonObject &conversation);

} // namespace ConversationTile
