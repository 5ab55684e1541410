#pragma once

#include <QJsonObject>

class StandinData;
struct StandinAccount;

// What the channel makes of a reply after the server stored it. A WhatsApp conversation whose
// customer last wrote too long ago takes only approved templates: anything else is stored and
// answered as sent, then turns failed with the channel's reason, told by message.updated.
namespace StandinDelivery {

// The channel's reason for refusing a reply outside the window.
QString windowClosedReason();

// Whether the channel will refuse this new message (REST shape) of the conversation.
bool refuses(const QJsonObject &conversation, const QJsonObject &message);

// Marks a stored message to fail once the reply that stored it is out.
void failLater(StandinData &data, qint64 accountId, qint64 conversationId, qint64 messageId);

// Fails every message marked so far: status "failed", the reason in
// content_attributes.external_error, and message.updated.
void failMarked(StandinData &data);

// Sends a failed message again: it is "sent" until the channel answers, and fails again while
// the window is closed. False when the conversation has no such message.
bool retry(StandinData &data, StandinAccount &account, qint64 conversationId, qint64 messageId);

} // namespace StandinDelivery
