#pragma once

#include <QCoroTask>
#include <QDateTime>

#include <optional>

class Navigator;

// The chat's snooze sheet: the fixed times with when each comes back, then a custom date and
// time. Answers the chosen moment, nothing when the sheet or a picker is dismissed.
namespace ChatSnoozeSheet {

QCoro::Task<std::optional<QDateTime>> choose(Navigator *navigator, QDateTime now);

} // namespace ChatSnoozeSheet
