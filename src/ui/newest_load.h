#pragma once

#include <QtGlobal>

// Numbers the loads of one list or timeline so that only the newest one's answer is shown: a
// load takes a ticket when it starts and, when its reply lands, applies it only while its
// ticket is still the current one. An older reply arriving late would show an older filter or
// leave a hole.
class NewestLoad {
public:
    quint64 start() { return ++m_current; }
    bool isCurrent(quint64 ticket) const { return ticket == m_current; }
    // The ticket of the newest load, for work that depends on what it showed.
    quint64 current() const { return m_current; }

private:
    quint64 m_current = 0;
};
