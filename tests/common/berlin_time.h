#pragma once

#include <QByteArray>
#include <QTimeZone>
#include <QtGlobal>

#include <ctime>

// Makes local time Berlin's, a zone with daylight saving, for tests of labels and hours around
// its changes. True when local time is Berlin's afterwards.
//
// On Linux the zone is the TZ variable's. Windows reads no zone from TZ by name (its C runtime
// would take "Europe/Berlin" for a malformed offset): there local time is the system's, so the
// variable is dropped and the system must be on Berlin's time (scripts/windows/test.sh runs
// Wine so).
inline bool useBerlinTime() {
#ifdef Q_OS_WIN
    qunsetenv("TZ");
    _tzset();
    return QTimeZone::systemTimeZoneId() == QByteArrayLiteral("Europe/Berlin");
#else
    qputenv("TZ", "Europe/Berlin");
    tzset();
    return true;
#endif
}
