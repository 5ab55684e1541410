#include "window_bounds.h"

#include "services/storage.h"

#include <QPointer>
#include <QWidget>

namespace {

const QString leftKey = QStringLiteral("win_l");
const QString topKey = QStringLiteral("win_t");
const QString widthKey = QStringLiteral("win_w");
const QString heightKey = QStringLiteral("win_h");

constexpr double smallestRestoredSide = 200;
constexpr double defaultEdge = 100;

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
    target->setGeometry(bounds.toRect());
}

QCoro::Task<> save(QWidget *window) {
    const QRect bounds = window->geometry();
    co_await Storage::setPreferenceReal(leftKey, bounds.left());
    co_await Storage::setPreferenceReal(topKey, bounds.top());
    co_await Storage::setPreferenceReal(widthKey, bounds.width());
    co_await Storage::setPreferenceReal(heightKey, bounds.height());
}

} // namespace WindowBounds
