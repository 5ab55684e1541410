#include "bulk_run.h"

#include "theme.h"
#include "ui/toast.h"

#include <QCoreApplication>

#include <vector>

namespace BulkRun {

namespace {

// Ends with the number of actions that failed, each counted once whatever it threw.
QCoro::Task<int> runAll(const QList<qint64> &ids, const Action &action) {
    int failed = 0;
    std::vector<QCoro::Task<>> running;
    running.reserve(ids.size());
    for (const qint64 id : ids) {
        try {
            running.push_back(action(id));
        } catch (...) {
            ++failed;
        }
    }
    for (QCoro::Task<> &task : running) {
        try {
            co_await task;
        } catch (...) {
            ++failed;
        }
    }
    co_return failed;
}

} // namespace

QCoro::Task<> run(QList<qint64> ids, QString verb, QString doneWord, Action action, Reload reload,
                  QPointer<QObject> guard) {
    const QString count = QString::number(ids.size());
    // A neutral bar: the outcome is not known yet.
    Toast::showMessage(
        QCoreApplication::translate("BulkRun", "%1 %2 conversa(s)…").arg(verb, count),
        Theme::darkInk);

    auto running = runAll(ids, action);
    const int failed = co_await running;
    if (!guard)
        co_return;
    try {
        auto reloading = reload();
        co_await reloading;
    } catch (...) {
        // The list keeps what it shows; the report below still says what the run did.
    }
    if (!guard)
        co_return;
    if (failed == 0)
        Toast::success(QCoreApplication::translate("BulkRun", "✓ %1 %2").arg(count, doneWord));
    else
        Toast::failure(QCoreApplication::translate("BulkRun", "Falha em %1 de %2 conversa(s)")
                           .arg(QString::number(failed), count));
}

} // namespace BulkRun
