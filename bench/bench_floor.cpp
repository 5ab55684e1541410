// The floor of our stack: a Qt Widgets application with one plain window, from the start of the
// process to its first paint, and its peak memory. Prints figures only.
#include "peak_rss.h"
#include "process_clock.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

// Reports once, after the window's first paint has been flushed, then quits.
class FirstPaint : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            // The paint runs after this filter returns; the next turn of the loop sees it done.
            QTimer::singleShot(0, this, [] {
                std::printf("first paint: %.1f ms since process start\n", msSinceProcessStart());
                std::printf("peak RSS: %ld KB\n", peakRssKb());
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

} // namespace

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    FirstPaint watcher;
    window.installEventFilter(&watcher);
    window.resize(480, 760);
    window.show();
    return app.exec();
}
