#include "bulk_run.h"

#include "services/api_errors.h"
#include "theme.h"
#include "ui/toast.h"

#include <QCoreApplication>

#include <vector>

namespace BulkRun {

namespace {

struct Outcome {
    int failed = 0;
    // Actions abandoned because their client went (the account was switched): nobody knows
    // what became of them, and the list they came from is gone.
    int cancelled = 0;
};

// Ends with the number of actions that failed, each counted once whatever it threw.
QCoro::Task<Outcome> runAll(const QList<qint64> &ids, const Action &action) {
    Outcome outcome;
    std::vector<QCoro::Task<>> running;
    running.reserve(ids.size());
    for (const qint64 id : ids) {
        try {
            running.push_back(action(id));
        } catch (...) {
            ++outcome.failed;
        }
    }
    for (QCoro::Task<> &task : running) {
        try {
            co_await task;
        } catch (const RequestCancelled &) {
            ++outcome.cancelled;
        } catch (...) {
            ++outcome.failed;
        }
    }
    co_return outcome;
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
    const Outcome outcome = co_await running;
    if (!guard || outcome.cancelled > 0)
        co_return;
    const int failed = outcome.failed;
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
