#include "off_thread.h"

#include <QCoreApplication>
#include <QMutex>
#include <QThreadPool>
#include <QWaitCondition>

namespace OffThread {

namespace {

struct Workers {
    QThreadPool pool;
    QMutex mutex;
    QWaitCondition idle;
    int pending = 0;
};

Workers *g_workers = nullptr;

void awaitPendingWork() {
    QMutexLocker lock(&g_workers->mutex);
    while (g_workers->pending > 0)
        g_workers->idle.wait(&g_workers->mutex);
}

Workers &workers() {
    if (!g_workers) {
        // The threads are never joined, and never expire: they stay, idle, until the process
        // ends. A joined QThread counts as finished before its thread has left the C++
        // runtime, and a MinGW process that exits meanwhile can hang in the runtime's
        // teardown, on a lock that thread held when it was stopped.
        g_workers = new Workers;
        g_workers->pool.setExpiryTimeout(-1);
        qAddPostRoutine(awaitPendingWork);
    }
    return *g_workers;
}

} // namespace

void start(std::function<void()> work) {
    Workers &all = workers();
    {
        QMutexLocker lock(&all.mutex);
        ++all.pending;
    }
    all.pool.start([&all, work = std::move(work)] {
        work();
        QMutexLocker lock(&all.mutex);
        if (--all.pending == 0)
            all.idle.wakeAll();
    });
}

} // namespace OffThread
