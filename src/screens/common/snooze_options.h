#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// One choice of the bulk snooze sheet: what the agent reads and when the conversations wake.
struct SnoozeOption {
    QString label;
    QDateTime until;
};

namespace SnoozeOptions {

// The four choices, in the order shown, computed from `now` (local time): in one hour, in three
// hours, tomorrow at 09:00 and the same weekday next week at 09:00. The fixed hours are wall
// clock times, so a daylight-saving change overnight does not move them to 08:00 or 10:00.
QList<SnoozeOption> at(const QDateTime &now);

} // namespace SnoozeOptions
