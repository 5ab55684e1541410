#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QTimeZone>
#include <QtGlobal>

#include <ctime>

// Makes local time Berlin's, a zone with daylight saving, for tests of labels and hours around
// its changes. True when local time follows Berlin's clock afterwards.
//
// On Linux the zone is the TZ variable's. Windows reads no zone from TZ by name (its C runtime
// would take "Europe/Berlin" for a malformed offset): there local time is the system's, so the
// variable is dropped and the system must keep Berlin's clock (scripts/windows/test.sh runs Wine
// so; Windows may name the zone after another city with the same rules).
inline bool useBerlinTime() {
#ifdef Q_OS_WIN
    qunsetenv("TZ");
    _tzset();
    const QTimeZone berlin(QByteArrayLiteral("Europe/Berlin"));
    const QDateTime from(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime to(QDate(2031, 1, 1), QTime(0, 0), Qt::UTC);
    const QTimeZone::OffsetDataList changes = berlin.transitions(from, to);
    if (changes.isEmpty())
        return false;
    for (const QTimeZone::OffsetData &change : changes) {
        for (const qint64 hour : {-3600, 3600}) {
            const QDateTime at = change.atUtc.addSecs(hour);
            if (at.toLocalTime().offsetFromUtc() != berlin.offsetFromUtc(at))
                return false;
        }
    }
    return true;
#else
    qputenv("TZ", "Europe/Berlin");
    tzset();
    return true;
#endif
}
