#pragma once

#include <QString>

// Dates as the agent reads them.
namespace DateFormat {

// An ISO date ("2021-03-17") or date and time ("2021-03-17T00:00:00.000Z") as "17/03/2021".
// The day is the one written: a date field is kept as midnight UTC, which local time would
// move to the day before in Brazil. Any other text is shown as given.
QString display(const QString &text);

} // namespace DateFormat
