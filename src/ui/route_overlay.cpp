#include "route_overlay.h"

#include "sheet_frame.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int dialogMargin = 24;
constexpr int dialogMinWidth = 280;
constexpr int dialogMaxWidth = 560;
constexpr int sheetMaxWidth = 640;
constexpr int drawerWidth = 304;
constexpr int popoverWidth = 380;
constexpr int popoverMargin = 8;
constexpr int popoverGap = 4;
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

void RouteOverlay::setAnchor(const QRect &anchor) {
    m_anchor = anchor;
    m_content->setProperty("routeKind", QStringLiteral("popover"));
    // Nothing is dragged off a popover: it closes as a menu does.
    for (QWidget *grip : m_content->findChildren<QWidget *>(SheetFrame::gripName()))
        grip->hide();
    m_content->style()->unpolish(m_content);
    m_content->style()->polish(m_content);
    m_content->setGeometry(contentGeometry());
    update();
}

QRect RouteOverlay::contentGeometry() const {
    const QRect area = rect();
    if (m_anchor) {
        const QRect &anchor = *m_anchor;
        const int width = std::max(0, std::min(popoverWidth, area.width() - 2 * popoverMargin));
        const int wanted = wantedHeight(m_content, width);
        const int below = area.height() - anchor.bottom() - popoverGap - popoverMargin;
        const int above = anchor.top() - popoverGap - popoverMargin;
        const bool down = below >= wanted || below >= above;
        const int height = std::max(0, std::min(wanted, down ? below : above));
        // Its right edge at the button's, as a menu of a button at the end of a bar opens.
        const int x = std::clamp(anchor.right() + 1 - width, popoverMargin,
                                 std::max(popoverMargin, area.width() - width - popoverMargin));
        const int y = down ? anchor.bottom() + 1 + popoverGap : anchor.top() - popoverGap - height;
        return {x, y, width, height};
    }
    switch (m_kind) {
    case Route::Kind::Drawer:
        return {0, 0, std::min(drawerWidth, area.width()), area.height()};
    case Route::Kind::Sheet: {
        const int width = std::min(sheetMaxWidth, area.width());
        const int maxHeight = int(area.height() * m_maxHeightFraction);
        const int height = std::min(wantedHeight(m_content, width), maxHeight);
        return {(area.width() - width) / 2, area.height() - height, width, height};
    }
    case Route::Kind::Dialog:
    case Route::Kind::Screen:
        break;
    }
    const int room = std::max(0, area.width() - 2 * dialogMargin);
    const int width =
        std::min({std::max(m_content->sizeHint().width(), dialogMinWidth), dialogMaxWidth, room});
    const int height =
        std::min(wantedHeight(m_content, width), std::max(0, area.height() - 2 * dialogMargin));
    return {(area.width() - width) / 2, (area.height() - height) / 2, width, height};
}

void RouteOverlay::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    if (!m_anchor) {
        painter.fillRect(rect(), scrim);
        return;
    }
    // A popover leaves what is beneath it in view, as a menu does, over a soft shadow.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 10));
    const QRectF content = m_content->geometry();
    for (int spread = 1; spread <= 6; ++spread)
        painter.drawRoundedRect(content.adjusted(-spread, -spread + 2, spread, spread + 2),
                                12 + spread, 12 + spread);
}

void RouteOverlay::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (!m_anchor)
        return;
    // The keyboard starts on the first choice unless the content chose another.
    QTimer::singleShot(0, this, [this] {
        QWidget *focus = QApplication::focusWidget();
        if (focus && m_content->isAncestorOf(focus))
            return;
        for (QWidget *candidate = m_content->nextInFocusChain(); candidate != m_content;
             candidate = candidate->nextInFocusChain()) {
            if (m_content->isAncestorOf(candidate) && candidate->isVisible() &&
                candidate->isEnabled() && (candidate->focusPolicy() & Qt::TabFocus)) {
                candidate->setFocus(Qt::PopupFocusReason);
                return;
            }
        }
    });
}

void RouteOverlay::keyPressEvent(QKeyEvent *event) {
    if (m_anchor && (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up)) {
        focusNextPrevChild(event->key() == Qt::Key_Down);
        event->accept();
        return;
    }
    // Enter takes the choice the keyboard is on, as in a menu.
    auto *choice = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
    if (m_anchor && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && choice &&
        m_content->isAncestorOf(choice)) {
        choice->click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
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
    if (watched == m_content && event->type() == QEvent::LayoutRequest) {
        m_content->setGeometry(contentGeometry());
        update();
    }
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
