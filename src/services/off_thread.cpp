/*
 * Builds the pool on first use and registers its deletion for when the application object is
 * destroyed.
 */
#include "off_thread.h"

#include <QCoreApplication>

namespace OffThread {

namespace {

QThreadPool *g_pool = nullptr;

void dropPool() {
    delete g_pool;
    g_pool = nullptr;
}

} // namespace

QThreadPool *pool() {
    if (!g_pool) {
        g_pool = new QThreadPool;
        qAddPostRoutine(dropPool);
    }
    return g_pool;
}

} // namespace OffThread
