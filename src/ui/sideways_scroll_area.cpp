#include "sideways_scroll_area.h"

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>

#include <cstdlib>

void SidewaysScrollArea::wheelEvent(QWheelEvent *event) {
    const QPoint angle = event->angleDelta();
    const QPoint pixels = event->pixelDelta();
    // A sideways swipe of a touchpad or a tilted wheel already scrolls sideways.
    if (std::abs(angle.y()) <= std::abs(angle.x())) {
        QScrollArea::wheelEvent(event);
        return;
    }
    QScrollBar *bar = horizontalScrollBar();
    // A touchpad tells pixels; a wheel notch (120) moves as many steps as for a list.
    const int distance = !pixels.isNull()
                             ? pixels.y()
                             : angle.y() * QApplication::wheelScrollLines() * bar->singleStep() /
                                   QWheelEvent::DefaultDeltasPerStep;
    // Turning the wheel down (away from the agent) goes on to the right.
    bar->setValue(bar->value() - distance);
    event->setAccepted(bar->maximum() > bar->minimum());
}
