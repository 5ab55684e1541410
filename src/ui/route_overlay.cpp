/*
 * Covers its area with a dark scrim and places one content widget on it by the route's kind: a
 * drawer at the left edge, a sheet at the bottom, anything else centred. contentGeometry() works
 * out the place, which is applied on each resize and again when the content's layout changes. A
 * press on the scrim only emits outsideClicked(), leaving the response to whoever listens, and Tab
 * is kept inside the content.
 */
#include "route_overlay.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int dialogMargin = 24;
constexpr int dialogMinWidth = 280;
constexpr int dialogMaxWidth = 560;
constexpr int sheetMaxWidth = 640;
constexpr int drawerWidth = 304;
const QColor scrim(0, 0, 0, 138);

const char *kindName(Route::Kind kind) {
    switch (kind) {
    case Route::Kind::Dialog:
        return "dialog";
    case Route::Kind::Sheet:
        return "sheet";
    case Route::Kind::Drawer:
        return "drawer";
    case Route::Kind::Screen:
        break;
    }
    return "screen";
}

// The height the content wants at the given width, for layouts whose height depends on it.
int wantedHeight(const QWidget *content, int width) {
    const int forWidth = content->hasHeightForWidth() ? content->heightForWidth(width) : -1;
    return forWidth > 0 ? forWidth : content->sizeHint().height();
}

} // namespace

RouteOverlay::RouteOverlay(Route::Kind kind, QWidget *content, qreal maxHeightFraction,
                           QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_content(content)
    , m_maxHeightFraction(maxHeightFraction) {
    content->setParent(this);
    content->setProperty("routeKind", QLatin1String(kindName(kind)));
    // Lets a style sheet paint the background even when the content is a plain QWidget subclass.
    content->setAttribute(Qt::WA_StyledBackground);
    content->installEventFilter(this);
    // setParent() leaves the widget hidden.
    content->show();
}

QRect RouteOverlay::contentGeometry() const {
    const QRect area = rect();
    switch (m_kind) {
    case Route::Kind::Drawer:
        return {0, 0, std::min(drawerWidth, area.width()), area.height()};
    case Route::Kind::Sheet: {
        const int width = std::min(sheetMaxWidth, area.width());
        // In an area of 1000 x 800 with a fraction of 0.9, content that wants 900 is cut to 720
        // and sits at (180, 80), 640 wide.
        const int maxHeight = int(area.height() * m_maxHeightFraction);
        const int height = std::min(wantedHeight(m_content, width), maxHeight);
        return {(area.width() - width) / 2, area.height() - height, width, height};
    }
    case Route::Kind::Dialog:
    case Route::Kind::Screen:
        break;
    }
    const int room = std::max(0, area.width() - 2 * dialogMargin);
    // The room wins over the minimum: in an area 300 wide, a hint of 200 is raised to 280, then
    // cut to 300 - 48 = 252.
    const int width =
        std::min({std::max(m_content->sizeHint().width(), dialogMinWidth), dialogMaxWidth, room});
    const int height =
        std::min(wantedHeight(m_content, width), std::max(0, area.height() - 2 * dialogMargin));
    return {(area.width() - width) / 2, (area.height() - height) / 2, width, height};
}

void RouteOverlay::paintEvent(QPaintEvent *) {
    QPainter(this).fillRect(rect(), scrim);
}

void RouteOverlay::mousePressEvent(QMouseEvent *event) {
    // Presses the content did not take bubble up here too: only the scrim counts as outside.
    if (!m_content->geometry().contains(event->position().toPoint()))
        emit outsideClicked();
    // Accepted wherever it fell, so the press does not travel on to the widgets that hold the
    // overlay.
    event->accept();
}

void RouteOverlay::resizeEvent(QResizeEvent *) {
    m_content->setGeometry(contentGeometry());
}

bool RouteOverlay::eventFilter(QObject *watched, QEvent *event) {
    // Content that grows or shrinks (a list filled after loading) is placed again.
    if (watched == m_content && event->type() == QEvent::LayoutRequest)
        m_content->setGeometry(contentGeometry());
    return QWidget::eventFilter(watched, event);
}

bool RouteOverlay::focusNextPrevChild(bool next) {
    // Tab and Backtab cycle inside the content: what lies beneath the scrim is out of reach.
    QWidget *focus = QApplication::focusWidget();
    if (!focus || !m_content->isAncestorOf(focus))
        return QWidget::focusNextPrevChild(next);
    QWidget *candidate = focus;
    // The focus chain is a ring, so the search ends back at `focus`, which is tested last and
    // keeps the focus if nothing else can take it.
    do {
        candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        if (m_content->isAncestorOf(candidate) && candidate->isVisible() &&
            candidate->isEnabled() && (candidate->focusPolicy() & Qt::TabFocus)) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    } while (candidate != focus);
    // Reports the key as handled even when no widget qualified, so the focus is not moved
    // elsewhere.
    return true;
}
