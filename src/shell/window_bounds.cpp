/*
 * Saves a window's geometry as four numeric preferences and turns them back into a geometry that
 * can be reached on the screens present now. restore reads the keys one by one, then passes the
 * rectangle through ontoScreens before applying it; ontoScreens and firstSize are plain
 * calculations that touch no window or storage. The window may go during a co_await, so restore
 * holds it by QPointer.
 */
#include "window_bounds.h"

#include "services/storage.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

const QString leftKey = QStringLiteral("win_l");
const QString topKey = QStringLiteral("win_t");
const QString widthKey = QStringLiteral("win_w");
const QString heightKey = QStringLiteral("win_h");

constexpr double smallestRestoredSide = 200;
constexpr double defaultEdge = 100;
// The least of a window that must show on a screen for the agent to grab and move it.
constexpr int gripWidth = 100;
constexpr int gripHeight = 40;

// Horizontal plus vertical gap between the point and the area, 0 when the point is inside. With an
// area whose right() is 1919, a point level with it at x = 2500 gives 581.
int distanceTo(const QRect &area, const QPoint &point) {
    const int dx = std::max({area.left() - point.x(), 0, point.x() - area.right()});
    const int dy = std::max({area.top() - point.y(), 0, point.y() - area.bottom()});
    return dx + dy;
}

} // namespace

namespace WindowBounds {

QCoro::Task<> restore(QWidget *window) {
    QPointer<QWidget> target(window);
    const std::optional<double> width = co_await Storage::preferenceReal(widthKey);
    const std::optional<double> height = co_await Storage::preferenceReal(heightKey);
    if (!width || !height || *width <= smallestRestoredSide || *height <= smallestRestoredSide)
        co_return;
    const std::optional<double> left = co_await Storage::preferenceReal(leftKey);
    const std::optional<double> top = co_await Storage::preferenceReal(topKey);
    if (!target)
        co_return;
    const QRectF bounds(left.value_or(defaultEdge), top.value_or(defaultEdge), *width, *height);
    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens.append(screen->availableGeometry());
    target->setGeometry(ontoScreens(bounds.toRect(), screens));
}

QRect ontoScreens(const QRect &bounds, const QList<QRect> &screens) {
    if (screens.isEmpty())
        return bounds;
    for (const QRect &screen : screens) {
        const QRect shown = screen.intersected(bounds);
        if (shown.width() >= std::min(gripWidth, bounds.width()) &&
            shown.height() >= std::min(gripHeight, bounds.height()))
            return bounds;
    }
    const QPoint centre = bounds.center();
    const QRect nearest = *std::min_element(
        screens.cbegin(), screens.cend(), [&centre](const QRect &a, const QRect &b) {
            return distanceTo(a, centre) < distanceTo(b, centre);
        });
    QRect moved(bounds.topLeft(), bounds.size().boundedTo(nearest.size()));
    // right() is left + width - 1, hence the + 1: on a screen from 0 to 1919, a window 800 wide
    // gets a left of at most 1120. The size was cut to the screen's first, so the upper limit is
    // never below the lower one, as std::clamp requires.
    moved.moveLeft(std::clamp(moved.left(), nearest.left(), nearest.right() - moved.width() + 1));
    moved.moveTop(std::clamp(moved.top(), nearest.top(), nearest.bottom() - moved.height() + 1));
    return moved;
}

QCoro::Task<> save(QWidget *window) {
    // Read before the first suspension, so the four values belong together and the window is not
    // touched afterwards.
    const QRect bounds = window->geometry();
    co_await Storage::setPreferenceReal(leftKey, bounds.left());
    co_await Storage::setPreferenceReal(topKey, bounds.top());
    co_await Storage::setPreferenceReal(widthKey, bounds.width());
    co_await Storage::setPreferenceReal(heightKey, bounds.height());
}

QSize firstSize(const QSize &available) {
    const QSize column(480, 760);
    const QSize panes(1200, 800);
    // Two panes need 900 px and look right from 1200; a screen that small keeps one column.
    if (available.width() < 1100 || available.height() < 700)
        return column.boundedTo(available.isEmpty() ? column : available);
    // An area of 1440x900 gives 1296x810, cut to 1200x800; 1280x720 gives 1152x648.
    return panes.boundedTo(available * 0.9);
}

} // namespace WindowBounds
