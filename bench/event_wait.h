#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>

#include <functional>
#ifdef __GLIBC__
#include <malloc.h>
#endif

// Resident memory after handing free heap pages back, so what is counted is memory in use; -1
// where /proc is not there.
inline long trimmedResidentKb() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLong() * 4;
}

// Runs the event loop until `done` holds or the patience runs out; false then.
inline bool waitFor(const std::function<bool()> &done, int patienceMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > patienceMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        // Outside exec() deleteLater() would wait for the end of the program, as no event loop
        // returns; the app's own loop deletes them as it goes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}
