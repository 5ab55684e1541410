#pragma once

#include "peak_rss.h"
#include "process_clock.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <functional>

// Watches for the first paint of a widget that `wanted` accepts and gives the moment that paint
// finished, with the peak memory then. A paint event reaches the filter before the widget
// draws, and the rest of the window is drawn within the same update, so the paint is over at
// the first event after it that is not another paint: work the app queued for after its frame
// does not land in the figure. A zero timer set at the paint makes sure such an event comes.
class PaintWatch : public QObject {
public:
    struct Moment {
        double ms;
        long peakRssKb;
    };

    PaintWatch(std::function<bool(QWidget *)> wanted, std::function<void(Moment)> done)
        : m_wanted(std::move(wanted))
        , m_done(std::move(done)) {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (!m_painting) {
            if (event->type() == QEvent::Paint && watched->isWidgetType() &&
                m_wanted(static_cast<QWidget *>(watched))) {
                m_painting = true;
                QTimer::singleShot(0, this, [] {});
            }
            return false;
        }
        if (event->type() == QEvent::Paint)
            return false;
        qApp->removeEventFilter(this);
        m_painting = false;
        const Moment moment{msSinceProcessStart(), peakRssKb()};
        // Reported from the loop, not from inside another object's event.
        QTimer::singleShot(0, this, [this, moment] { m_done(moment); });
        return false;
    }

private:
    std::function<bool(QWidget *)> m_wanted;
    std::function<void(Moment)> m_done;
    bool m_painting = false;
};
