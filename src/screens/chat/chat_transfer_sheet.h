#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

class Navigator;

// Where the chat's transfer goes: a team's queue, an agent, or both (an agent of a queue).
// Zero stands for "not given".
struct ChatTransferTarget {
    QString name;
    qint64 teamId = 0;
    qint64 agentId = 0;
};

// The chat's transfer sheets.
namespace ChatTransferSheet {

// Whether an agent object counts as online; "busy" and every other value count as offline.
bool isOnline(const QJsonObject &agent);
// The agents with the online ones first.
QList<QJsonObject> onlineFirst(QList<QJsonObject> agents);

// The teams under "FILAS" (only when there are any), then the agents under "AGENTES" as given.
// Answers an agent, or a team whose queue sheet is to open next (no agent id); nothing when
// dismissed.
QCoro::Task<std::optional<ChatTransferTarget>>
choose(Navigator *navigator, const QList<QJsonObject> &teams, const QList<QJsonObject> &agents);

// One team's queue: the queue alone, or one of its members in the server's order.
QCoro::Task<std::optional<ChatTransferTarget>> chooseInQueue(Navigator *navigator, qint64 teamId,
                                                             const QString &teamName,
                                                             const QList<QJsonObject> &members);

} // namespace ChatTransferSheet
