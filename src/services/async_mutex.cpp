#include "async_mutex.h"

#include <QTimer>

AsyncMutex::Guard::Guard(Guard &&other) noexcept
    : m_mutex(other.m_mutex) {
    other.m_mutex = nullptr;
}

AsyncMutex::Guard::~Guard() {
    if (m_mutex)
        m_mutex->unlock();
}

QCoro::Task<AsyncMutex::Guard> AsyncMutex::lock() {
    if (m_locked)
        co_await Turn{this};
    else
        m_locked = true;
    co_return Guard(this);
}

void AsyncMutex::unlock() {
    if (m_waiters.empty()) {
        m_locked = false;
        return;
    }
    // The lock passes straight to the next waiter, so nobody can slip in between. The waiter
    // resumes from the event loop: resuming it here would run its whole turn inside the
    // previous holder's guard destructor, nesting deeper with every waiter.
    const std::coroutine_handle<> next = m_waiters.front();
    m_waiters.pop_front();
    QTimer::singleShot(0, [next] { next.resume(); });
}
