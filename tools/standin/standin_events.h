#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

class StandinData;
struct StandinAccount;

// Writes that the real server broadcasts on the cable: each stores what it must and hands
// the events to StandinData::emitEvent with the data the cable would carry.
namespace StandinEvents {

// Tells of a change to a conversation: each event in turn, with the conversation's cable
// shape as it is now (the real server re-reads the conversation when it broadcasts).
void conversationChanged(StandinData &data, StandinAccount &account, qint64 conversationId,
                         const QStringList &events);

// Stores a new message (REST shape) in a conversation and tells of it with message.created.
// Returns the message as stored.
QJsonObject postMessage(StandinData &data, StandinAccount &account, qint64 conversationId,
                        QJsonObject message);

// Posts the line the server writes into a conversation's history when an agent changes it
// ("Conversa resolvida por Ana").
void postActivity(StandinData &data, StandinAccount &account, qint64 conversationId,
                  const QString &text);

} // namespace StandinEvents
