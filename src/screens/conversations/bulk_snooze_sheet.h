#pragma once

#include "screens/common/snooze_options.h"

#include <QCoroTask>
#include <QDateTime>

#include <optional>

class Navigator;

namespace BulkSnoozeSheet {

// A bottom sheet with one line per option (a clock on a soft disc and the label). Answers the
// chosen option's time, fixed when the options were computed; nothing when dismissed.
QCoro::Task<std::optional<QDateTime>> choose(Navigator *navigator,
                                             const QList<SnoozeOption> &options);

} // namespace BulkSnoozeSheet
