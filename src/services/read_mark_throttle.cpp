/*
 * Spaces marks by the time since the last one: seen() marks at once or arms a one-shot timer, and
 * both ways end in markNow(), which restarts the clock.
 */
#include "read_mark_throttle.h"

ReadMarkThrottle::ReadMarkThrottle(Mark mark, std::chrono::milliseconds interval, QObject *parent)
    : QObject(parent)
    , m_mark(std::move(mark))
    , m_interval(interval) {
    m_trailing.setSingleShot(true);
    connect(&m_trailing, &QTimer::timeout, this, &ReadMarkThrottle::markNow);
}

void ReadMarkThrottle::seen() {
    if (m_trailing.isActive())
        return;
    // Before the first mark a full interval counts as passed. With 5000 ms, a call 2000 ms after a
    // mark waits 3000 more.
    const std::chrono::milliseconds since(m_sinceLast.isValid() ? m_sinceLast.elapsed()
                                                                : m_interval.count());
    if (since >= m_interval)
        markNow();
    else
        m_trailing.start(m_interval - since);
}

void ReadMarkThrottle::markNow() {
    m_sinceLast.start();
    if (m_mark)
        m_mark();
}
