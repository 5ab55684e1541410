#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>

#include <ctime>
#include <unistd.h>

// Milliseconds since this process began. The launcher may pass the wall-clock moment just
// before it started us (RUV_BENCH_T0, seconds with a fraction, as bash's $EPOCHREALTIME), which
// also counts loading the program; otherwise the kernel's start time of the process serves, at
// the resolution of a clock tick.
inline double msSinceProcessStart() {
    const QByteArray launched = qgetenv("RUV_BENCH_T0");
    if (!launched.isEmpty()) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        const double nowSeconds = double(now.tv_sec) + double(now.tv_nsec) / 1e9;
        return (nowSeconds - launched.toDouble()) * 1000.0;
    }
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // The command name may hold spaces; the fields after it are counted from its ')'.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble(); // field 22 of proc(5)
    timespec boot{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    const double sinceBoot = double(boot.tv_sec) + double(boot.tv_nsec) / 1e9;
    return (sinceBoot - startTicks / double(sysconf(_SC_CLK_TCK))) * 1000.0;
}
