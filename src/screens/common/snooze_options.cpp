/*
 * Computes wake times from the given moment: Monday 14:30 gives 15:30, 17:30, Tuesday 09:00 and
 * next Monday 09:00.
 */
#include "snooze_options.h"

#include <QCoreApplication>

namespace SnoozeOptions {

namespace {

QDateTime nineOClock(const QDateTime &now, int daysAhead) {
    // Converted first, because a time in UTC may fall on another calendar day than the local one.
    const QDate today = now.toLocalTime().date();
    return QDateTime(today.addDays(daysAhead), QTime(9, 0), Qt::LocalTime);
}

} // namespace

QList<SnoozeOption> at(const QDateTime &now) {
    return {
        {QCoreApplication::translate("SnoozeOptions", "Em 1 hora"), now.addSecs(3600)},
        {QCoreApplication::translate("SnoozeOptions", "Em 3 horas"), now.addSecs(3 * 3600)},
        {QCoreApplication::translate("SnoozeOptions", "Amanhã 9h"), nineOClock(now, 1)},
        {QCoreApplication::translate("SnoozeOptions", "Próxima semana"), nineOClock(now, 7)},
    };
}

} // namespace SnoozeOptions
