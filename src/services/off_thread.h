#pragma once

#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <exception>
#include <memory>
#include <utility>

namespace OffThread {

// The threads work runs on, joined as the application object goes, while Qt is still whole,
// so that no work outlives it. GUI thread only.
QThreadPool *pool();

// Runs `work` on pool() (on Linux; elsewhere in place) and gives its result, or what it threw,
// through the future; a coroutine awaiting it resumes on its own thread. For pure work on values
// only: `work` must touch no QObject and nothing the caller may change meanwhile.
template <typename Work> auto run(Work work) -> QFuture<decltype(work())> {
    using Result = decltype(work());
    // std::function, which the pool takes, copies what it runs; the promise cannot be copied.
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    auto task = [promise, work = std::move(work)]() mutable {
        try {
            promise->addResult(work());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    };
#ifdef Q_OS_LINUX
    pool()->start(std::move(task));
#else
    // In place elsewhere: in our Windows test runs, a process whose pool threads had run work
    // hung at its exit, and the gain has been measured on Linux only.
    task();
#endif
    return future;
}

} // namespace OffThread
