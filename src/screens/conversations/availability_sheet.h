#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

class Navigator;

namespace AvailabilitySheet {

// A bottom sheet titled "Meu status" with one line per availability, the current one marked.
// Answers the chosen value, also when it is the current one; nothing when dismissed.
QCoro::Task<std::optional<QString>> choose(Navigator *navigator, const QString &current);

} // namespace AvailabilitySheet
