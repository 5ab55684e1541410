#pragma once

#include <QByteArray>
#include <QFile>

// A "Vm…:" figure of this process's status in KB, or -1 where /proc is not there.
inline long procStatusKb(const char *field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Peak resident set size of this process in KB (VmHWM).
inline long peakRssKb() {
    return procStatusKb("VmHWM");
}

// Resident set size now, in KB (VmRSS).
inline long currentRssKb() {
    return procStatusKb("VmRSS");
}
