#pragma once

#include <QJsonObject>
#include <QString>

// The server's secondary JSON shapes, derived from the stored objects.
namespace StandinShapes {

// A message's "message_type", as the server numbers it.
enum MessageType { Incoming = 0, Outgoing = 1, Activity = 2 };

// ISO-8601 with milliseconds in UTC, as Rails writes times: "2024-06-10T12:00:00.000Z".
QString isoTime(qint64 unixSeconds);

// A user as the sender of a message or a performer: {id, name, ..., type: "user"}.
QJsonObject userPush(const QJsonObject &agent);
// A contact as the sender of a message or in cable events: {id, name, ..., type: "contact"}.
QJsonObject contactPush(const QJsonObject &contact);
// A contact as a conversation's meta.sender: the REST contact without its contact inboxes.
QJsonObject conversationSender(const QJsonObject &contact);
// A message in the cable shape, as inside conversation objects and cable events.
QJsonObject cableMessage(const QJsonObject &message, qint64 accountId,
                         const QJsonObject &conversation);

// A conversation in the cable shape: times as the cable writes them, meta.assignee and
// meta.team null rather than absent, the contact inbox record, and the latest public message
// (cable shape; empty for none) as its only message.
QJsonObject cableConversation(const QJsonObject &conversation, const QJsonObject &contactInbox,
                              const QJsonObject &latestPublicMessage);
// A team as its database record, as the team assignment answers it.
QJsonObject teamRecord(const QJsonObject &team);

} // namespace StandinShapes
