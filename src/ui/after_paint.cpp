#include "after_paint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPromise>

#include <memory>

namespace AfterPaint {

namespace {

const QEvent::Type workEvent = QEvent::Type(QEvent::registerEventType());

class PendingWork : public QObject {
public:
    PendingWork(QObject *context, std::function<void()> work)
        : QObject(context)
        , m_work(std::move(work)) {}

    bool event(QEvent *event) override {
        if (event->type() != workEvent)
            return QObject::event(event);
        // Gone from the context first: the work may delete the context, and this with it.
        setParent(nullptr);
        const std::function<void()> work = std::move(m_work);
        delete this;
        work();
        return true;
    }

private:
    std::function<void()> m_work;
};

} // namespace

void run(QObject *context, std::function<void()> work) {
    // Widgets ask for a repaint with a posted event of low priority; posted after it with the
    // same priority, this comes after it.
    QCoreApplication::postEvent(new PendingWork(context, std::move(work)), new QEvent(workEvent),
                                Qt::LowEventPriority);
}

QFuture<void> next(QObject *context) {
    // A promise dropped unfinished, with the work when the context goes, cancels its future.
    auto painted = std::make_shared<QPromise<void>>();
    painted->start();
    run(context, [painted] { painted->finish(); });
    return painted->future();
}

} // namespace AfterPaint
