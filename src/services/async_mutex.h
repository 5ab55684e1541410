#pragma once

#include <QCoroTask>

#include <coroutine>
#include <deque>

// Lets coroutines on one event loop take turns through a read-modify-write sequence:
// `const auto guard = co_await mutex.lock();` waits until every earlier holder has let go,
// in the order the callers asked, and the guard lets go when it is destroyed.
class AsyncMutex {
public:
    class Guard {
    public:
        Guard(Guard &&other) noexcept;
        Guard(const Guard &) = delete;
        Guard &operator=(const Guard &) = delete;
        Guard &operator=(Guard &&) = delete;
        ~Guard();

    private:
        friend class AsyncMutex;
        explicit Guard(AsyncMutex *mutex)
            : m_mutex(mutex) {}

        AsyncMutex *m_mutex;
    };

    AsyncMutex() = default;
    AsyncMutex(const AsyncMutex &) = delete;
    AsyncMutex &operator=(const AsyncMutex &) = delete;

    QCoro::Task<Guard> lock();

private:
    struct Turn {
        AsyncMutex *mutex;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiter) { mutex->m_waiters.push_back(waiter); }
        void await_resume() const noexcept {}
    };

    void unlock();

    bool m_locked = false;
    std::deque<std::coroutine_handle<>> m_waiters;
};
