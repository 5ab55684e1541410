#include "refreshable_list.h"

#include "refresh_indicator.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// A press turns into a pull only after this much movement, so that a plain click stays a click.
constexpr int slop = 8;
// Where the indicator rests while the refresh runs.
constexpr int restTop = 16;
// A wheel notch (120 eighths of a degree) pulls the full threshold.
constexpr qreal pixelsPerAngleUnit = qreal(RefreshableList::threshold) / 120;
// Wheel events this close together belong to one gesture.
constexpr int wheelGestureMs = 300;

} // namespace

RefreshableList::RefreshableList(QAbstractScrollArea *view, QWidget *parent)
    : QWidget(parent)
    , m_view(view)
    , m_indicator(new RefreshIndicator(this))
    , m_wheelIdle(new QTimer(this)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);

    m_indicator->hide();

    auto *f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    f5->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f5, &QShortcut::activated, this, &RefreshableList::refresh);

    m_wheelIdle->setSingleShot(true);
    m_wheelIdle->setInterval(wheelGestureMs);
    connect(m_wheelIdle, &QTimer::timeout, this, [this] {
        m_wheelArmed = true;
        m_wheelPull = 0;
        if (!m_pulling)
            setPull(0);
    });

    // Presses and drags land on whatever sits in the viewport (the cards of a QScrollArea) and
    // reach the viewport only when that child ignores them: watching the application sees them
    // all (wheel events included, which reach the viewport the same way), and the filter looks no
    // further than the event type for anything else.
    qApp->installEventFilter(this);
}

RefreshableList::~RefreshableList() = default;

void RefreshableList::setRefresh(Refresh refresh) {
    m_refresh = std::move(refresh);
}

void RefreshableList::refresh() {
    if (m_refreshing || !m_refresh)
        return;
    run();
}

QCoro::Task<> RefreshableList::run() {
    QPointer self(this);
    m_refreshing = true;
    setPull(0);
    // The copy lives in this frame: a lambda coroutine reads its captures from the function
    // object, which must outlive the task even if the refresh is replaced meanwhile.
    const Refresh refresh = m_refresh;
    try {
        auto pending = refresh();
        co_await pending;
    } catch (...) {
        // The refresh reports its own failures; whatever escapes it must not leave the
        // indicator turning for ever.
    }
    if (!self)
        co_return;
    m_refreshing = false;
    placeIndicator();
    emit refreshFinished();
}

bool RefreshableList::atTop() const {
    const QScrollBar *bar = m_view->verticalScrollBar();
    return bar->value() <= bar->minimum();
}

void RefreshableList::setPull(int distance) {
    m_pull = std::max(0, distance);
    placeIndicator();
}

void RefreshableList::placeIndicator() {
    const int side = m_indicator->sizeHint().width();
    int top = restTop;
    if (!m_refreshing) {
        if (m_pull <= 0) {
            m_indicator->hide();
            return;
        }
        // Slides in from above the list and stops at its resting place once the pull is
        // enough to refresh.
        top = -side + std::min(m_pull, threshold) * (restTop + side) / threshold;
    }
    m_indicator->setGeometry((width() - side) / 2, top, side, side);
    m_indicator->show();
    m_indicator->raise();
}

void RefreshableList::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    placeIndicator();
}

bool RefreshableList::insideViewport(QObject *object) const {
    auto *widget = qobject_cast<QWidget *>(object);
    QWidget *viewport = m_view->viewport();
    return widget && (widget == viewport || viewport->isAncestorOf(widget));
}

bool RefreshableList::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        if (insideViewport(watched))
            return mouseFilter(watched, static_cast<QMouseEvent *>(event));
        break;
    case QEvent::Wheel:
        if (watched == m_view->viewport())
            return wheelFilter(static_cast<QWheelEvent *>(event));
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool RefreshableList::mouseFilter(QObject *watched, QMouseEvent *event) {
    // An event a child ignores travels up to its parents and passes here once per step; the
    // state below makes the repeats harmless.
    const int y = qRound(event->globalPosition().y());
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (!m_pressed && event->button() == Qt::LeftButton && !m_refreshing && atTop()) {
            m_pressed = true;
            m_pressY = y;
        }
        return false;
    case QEvent::MouseMove: {
        if (!m_pressed)
            return false;
        const int distance = y - m_pressY;
        if (!m_pulling) {
            if (distance < slop || !atTop())
                return false;
            m_pulling = true;
            cancelPress(watched);
        }
        setPull(distance - slop);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (!m_pressed || event->button() != Qt::LeftButton)
            return false;
        const bool wasPulling = m_pulling;
        const bool enough = m_pull >= threshold;
        m_pressed = false;
        m_pulling = false;
        setPull(0);
        if (enough)
            refresh();
        // The release that ends a pull is no click on what lies under it.
        return wasPulling;
    }
    default:
        return false;
    }
}

void RefreshableList::cancelPress(QObject *receiver) {
    // A button pressed where the drag began must not click when the pull is released.
    for (auto *widget = qobject_cast<QWidget *>(receiver); widget && widget != m_view;
         widget = widget->parentWidget()) {
        if (auto *button = qobject_cast<QAbstractButton *>(widget); button && button->isDown())
            button->setDown(false);
    }
}

bool RefreshableList::wheelFilter(QWheelEvent *event) {
    const qreal delta = !event->pixelDelta().isNull()
                            ? event->pixelDelta().y()
                            : event->angleDelta().y() * pixelsPerAngleUnit;
    const bool gestureGoesOn = m_wheelIdle->isActive();
    m_wheelIdle->start();
    if (delta <= 0 || !atTop() || m_refreshing) {
        // Scrolling that reached the top keeps going for a few events: those are the end of
        // a scroll, not a pull, until the wheel rests.
        if (delta > 0 && !atTop())
            m_wheelArmed = false;
        if (delta < 0)
            m_wheelPull = 0;
        if (!m_pulling)
            setPull(0);
        return false;
    }
    if (!m_wheelArmed && gestureGoesOn)
        return true;
    m_wheelArmed = true;
    m_wheelPull += delta;
    if (m_wheelPull >= threshold) {
        m_wheelPull = 0;
        refresh();
    } else {
        setPull(qRound(m_wheelPull));
    }
    return true;
}
