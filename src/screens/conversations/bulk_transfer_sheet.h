#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QList>

#include <optional>

class Navigator;

// Where selected conversations go: a team's queue or an agent.
struct TransferTarget {
    enum class Kind { Team, Agent } kind;
    qint64 id;

    friend bool operator==(const TransferTarget &, const TransferTarget &) = default;
};

namespace BulkTransferSheet {

// A bottom sheet at most 70 % of the window high whose list scrolls: the teams under "FILAS"
// (only when there are any), then the agents under "AGENTES", each in the server's order.
// Answers the chosen target; nothing when dismissed.
QCoro::Task<std::optional<TransferTarget>>
choose(Navigator *navigator, const QList<QJsonObject> &teams, const QList<QJsonObject> &agents);

} // namespace BulkTransferSheet
