#pragma once

#include <QFuture>
#include <QPromise>

#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace OffThread {

// Runs `work`, which must not throw, on a worker thread. Work still queued or running when the
// application object goes is waited for then, while Qt is still whole, so that none outlives it.
// GUI thread only.
void start(std::function<void()> work);

// Runs `work` on a worker thread and gives its result, or what it threw, through the future; a
// coroutine awaiting it resumes on its own thread. For pure work on values only: `work` must
// touch no QObject and nothing the caller may change meanwhile.
template <typename Work> auto run(Work work) -> QFuture<decltype(work())> {
    using Result = decltype(work());
    // std::function, which start() takes, copies what it runs; the promise cannot be copied.
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    start([promise, work = std::move(work)]() mutable {
        try {
            promise->addResult(work());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return future;
}

} // namespace OffThread
