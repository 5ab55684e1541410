#pragma once

// Small helpers of the benchmarks that drive the running app: turning the event loop until
// something holds, the median of a run, and the moment of a widget's next paint.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QList>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <functional>

namespace BenchWait {

// Turns the event loop until `done` holds or `ms` have passed.
inline bool until(const std::function<bool()> &done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    return done();
}

inline double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

inline double maximum(const QList<double> &values) {
    return values.isEmpty() ? 0 : *std::max_element(values.cbegin(), values.cend());
}

// Records the moment of the next paint of a widget, on the turn after it.
class NextPaint : public QObject {
public:
    explicit NextPaint(QWidget *widget) { widget->installEventFilter(this); }
    void arm() {
        m_paintedNs = -1;
        m_armed = true;
    }
    qint64 paintedNs() const { return m_paintedNs; }
    QElapsedTimer clock;

    bool eventFilter(QObject *, QEvent *event) override {
        if (m_armed && event->type() == QEvent::Paint) {
            m_armed = false;
            QTimer::singleShot(0, this, [this] { m_paintedNs = clock.nsecsElapsed(); });
        }
        return false;
    }

private:
    bool m_armed = false;
    qint64 m_paintedNs = -1;
};

} // namespace BenchWait
