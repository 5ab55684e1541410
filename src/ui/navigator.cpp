/*
 * Keeps the open routes in a list, the top one last, and derives from it what the window shows. An
 * opening goes through addRoute, which gives the widget a host, appends its route and restacks,
 * and then through awaitClosed, whose task waits for the route's closed signal. Closing takes the
 * route off the list, restacks and only then sends the value. Restacking follows each change of
 * the list, because it decides which hosts show and where the keyboard focus goes. The drawer is
 * held outside the list, in a pointer of its own.
 */
#include "navigator.h"

#include "route_overlay.h"
#include "services/signal_or_gone.h"
#include "shortcut_table.h"
#include "shortcuts_help.h"

#include <QApplication>
#include <QShortcut>
#include <algorithm>

namespace {

// Clears itself when the navigator is destroyed, so current() then gives null and not a dangling
// pointer.
QPointer<Navigator> g_current;

} // namespace

Navigator::Navigator(QWidget *parent, Placement placement)
    : QWidget(parent) {
    // Holds the keyboard focus when nothing else does, so that Escape works from the start.
    setFocusPolicy(Qt::StrongFocus);
    // Two Escape shortcuts in one window would cancel each other: a nested navigator is asked
    // by the window's.
    if (placement == Placement::Nested)
        return;
    // Escape alone, held-down repeats included, anywhere in this window.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &Navigator::maybePop);
    auto *help = new QShortcut(ShortcutTable::keys(ShortcutTable::Action::Help), this);
    help->setContext(Qt::WindowShortcut);
    connect(help, &QShortcut::activated, this, [this] { ShortcutsHelp::show(this); });
}

Navigator::~Navigator() = default;

Navigator *Navigator::current() {
    return g_current;
}

Navigator *Navigator::of(QWidget *widget) {
    for (; widget; widget = widget->parentWidget()) {
        if (auto *navigator = qobject_cast<Navigator *>(widget))
            return navigator;
    }
    return nullptr;
}

Navigator *Navigator::outermostOf(const QWidget *widget) {
    Navigator *outermost = nullptr;
    // The walk does not stop at a match: a later one is further out and replaces it, so a widget
    // in a nested pane ends at the navigator around that pane.
    for (QWidget *at = const_cast<QWidget *>(widget); at; at = at->parentWidget()) {
        if (auto *navigator = qobject_cast<Navigator *>(at))
            outermost = navigator;
    }
    return outermost;
}

void Navigator::setCurrent(Navigator *navigator) {
    g_current = navigator;
}

QCoro::Task<QVariant> Navigator::push(QWidget *screen) {
    // Dismissible, so Escape goes back from a screen; the size check in maybePop is what keeps the
    // first one open.
    return awaitClosed(addRoute(Route::Kind::Screen, screen, true, 1.0));
}

QCoro::Task<QVariant> Navigator::replace(QWidget *screen, const QVariant &result) {
    // Read before addRoute appends. With A and B open, C makes it A, B, C, and closing B leaves A,
    // C. On an empty stack this is a plain push.
    Route *old = m_routes.isEmpty() ? nullptr : m_routes.last();
    // The new screen goes on first, so that the one beneath never shows in between.
    Route *route = addRoute(Route::Kind::Screen, screen, true, 1.0);
    if (old)
        closeRoute(old, result);
    return awaitClosed(route);
}

QCoro::Task<QVariant> Navigator::resetTo(QWidget *screen) {
    // A copy, since adding and closing both change m_routes. The old routes close from the top
    // down while the new screen already covers them, so none of them shows on the way.
    const QList<Route *> old = m_routes;
    Route *route = addRoute(Route::Kind::Screen, screen, true, 1.0);
    for (auto it = old.crbegin(); it != old.crend(); ++it)
        closeRoute(*it, {});
    return awaitClosed(route);
}

QCoro::Task<QVariant> Navigator::showDialog(QWidget *dialog, bool dismissible) {
    return awaitClosed(addRoute(Route::Kind::Dialog, dialog, dismissible, 1.0));
}

QCoro::Task<QVariant> Navigator::showSheet(QWidget *sheet, qreal maxHeightFraction) {
    return awaitClosed(addRoute(Route::Kind::Sheet, sheet, true, maxHeightFraction));
}

bool Navigator::pop(const QVariant &result) {
    if (m_routes.size() <= 1)
        return false;
    closeRoute(m_routes.last(), result);
    return true;
}

QWidget *Navigator::take(QWidget *screen) {
    const qsizetype at =
        std::find_if(m_routes.cbegin(), m_routes.cend(),
                     [screen](const Route *route) {
                         return route->kind == Route::Kind::Screen && route->content == screen;
                     }) -
        m_routes.cbegin();
    // The index equals the size when no screen matched, and 0 is the first screen, which has to
    // stay.
    if (at <= 0 || at >= m_routes.size())
        return nullptr;
    while (m_routes.size() > at + 1)
        closeRoute(m_routes.last(), {});
    // Not closeRoute, which would delete the widget. With A, B and a dialog open, taking B closes
    // the dialog first, so B is the last route here. Its Route object is deleted by awaitClosed
    // once the signal below ends the wait.
    Route *route = m_routes.takeLast();
    screen->hide();
    screen->setParent(nullptr);
    restack();
    emit route->closed({});
    emit changed();
    return screen;
}

bool Navigator::maybePop() {
    if (isDrawerOpen()) {
        closeDrawer();
        return true;
    }
    // A pane inside the top screen closes what it shows first.
    if (QWidget *screen = top()) {
        // The search reaches panes at any depth. One with nothing to close answers false, and the
        // next is asked before this navigator's own top route.
        for (Navigator *nested : screen->findChildren<Navigator *>()) {
            if (nested->isVisible() && nested->maybePop())
                return true;
        }
    }
    // A top route that may not be dismissed stops here; nothing beneath it is closed in its place.
    if (m_routes.size() <= 1 || !m_routes.last()->dismissible)
        return false;
    closeRoute(m_routes.last(), {});
    return true;
}

void Navigator::reveal(QWidget *widget) {
    // Starts at the parent, so a widget that is itself a navigator counts as content of the one
    // around it. The loop then works outward to the window's.
    for (Navigator *navigator = of(widget->parentWidget()); navigator;
         navigator = of(navigator->parentWidget())) {
        navigator->closeDrawer();
        navigator->closeAbove(widget);
    }
}

namespace {

bool routeHolds(const Route *route, const QWidget *widget) {
    return route->content && (route->content == widget || route->content->isAncestorOf(widget));
}

} // namespace

bool Navigator::holds(const QWidget *widget) const {
    return std::any_of(m_routes.cbegin(), m_routes.cend(),
                       [widget](const Route *route) { return routeHolds(route, widget); });
}

bool Navigator::closeAbove(const QWidget *widget) {
    // Also what lets the loop below end: without a route holding the widget it would empty the
    // list and then ask for its last element.
    if (!holds(widget))
        return false;
    while (!routeHolds(m_routes.last(), widget))
        closeRoute(m_routes.last(), {});
    return true;
}

void Navigator::openDrawer(QWidget *drawer) {
    closeDrawer();
    auto *overlay = new RouteOverlay(Route::Kind::Drawer, drawer, 1.0, this);
    connect(overlay, &RouteOverlay::outsideClicked, this, &Navigator::closeDrawer);
    overlay->setGeometry(rect());
    overlay->show();
    overlay->raise();
    drawer->setFocus(Qt::PopupFocusReason);
    m_drawer = overlay;
    emit changed();
}

void Navigator::closeDrawer() {
    if (!m_drawer)
        return;
    m_drawer->hide();
    // Later: the drawer is usually closed from a click handler of its own.
    m_drawer->deleteLater();
    // Cleared before restacking, which returns early while a drawer is set and would not give the
    // focus back to the top route.
    m_drawer = nullptr;
    restack();
    emit changed();
}

QWidget *Navigator::top() const {
    return m_routes.isEmpty() ? nullptr : m_routes.last()->content.data();
}

void Navigator::resizeEvent(QResizeEvent *) {
    // No layout sizes the hosts, so hidden ones are resized too and fit when they are shown again.
    for (Route *route : std::as_const(m_routes)) {
        if (route->host)
            route->host->setGeometry(rect());
    }
    if (m_drawer)
        m_drawer->setGeometry(rect());
}

Route *Navigator::addRoute(Route::Kind kind, QWidget *content, bool dismissible, qreal maxHeight) {
    closeDrawer();
    QWidget *host = content;
    RouteOverlay *overlay = nullptr;
    if (kind == Route::Kind::Screen) {
        // Moving a widget under a new parent polishes all of it again; one built here stays.
        if (content->parentWidget() != this)
            content->setParent(this);
        content->setProperty("routeKind", QStringLiteral("screen"));
        content->setAttribute(Qt::WA_StyledBackground);
    } else {
        overlay = new RouteOverlay(kind, content, maxHeight, this);
        host = overlay;
        // The anchor must be inside this navigator for mapTo to work, and visible to have a place
        // worth pointing at. A window 900 wide gets the popover, one 899 wide the bottom sheet.
        if (kind == Route::Kind::Sheet && m_sheetAnchor && m_sheetAnchor->isVisible() &&
            isAncestorOf(m_sheetAnchor) && window()->width() >= popoverWindowWidth)
            overlay->setAnchor(
                QRect(m_sheetAnchor->mapTo(this, QPoint(0, 0)), m_sheetAnchor->size()));
    }
    auto *route = new Route(kind, content, host, dismissible, this);
    if (overlay) {
        // The route is the connection's context, so the lambda cannot run after it is deleted. A
        // click that comes once the route has left the list, or while another lies above it, does
        // nothing.
        connect(overlay, &RouteOverlay::outsideClicked, route, [this, route] {
            if (route->dismissible && !m_routes.isEmpty() && m_routes.last() == route)
                closeRoute(route, {});
        });
    }
    host->setGeometry(rect());
    m_routes.append(route);
    restack();
    emit changed();
    return route;
}

// Static, and it touches only the guarded route after the wait, because the navigator may be gone
// by then.
QCoro::Task<QVariant> Navigator::awaitClosed(Route *route) {
    QPointer<Route> guard(route);
    // A route destroyed open (its navigator went) ends the wait with no value.
    SignalOrGone closed(route, &Route::closed);
    const auto result = co_await closed;
    if (guard)
        guard->deleteLater();
    co_return result ? std::get<0>(*result) : QVariant();
}

void Navigator::closeRoute(Route *route, const QVariant &result) {
    // Removed first, so that restacking and whoever hears the signals find the stack without it.
    // The Route object is left for awaitClosed to delete.
    m_routes.removeOne(route);
    QWidget *host = route->host;
    if (host)
        host->hide();
    restack();
    emit route->closed(result);
    // Deleted after the awaiting caller resumes (the resumption was queued first), so the
    // caller may still read the closed widget's state.
    if (host)
        host->deleteLater();
    emit changed();
}

void Navigator::restack() {
    // Everything beneath the top-most screen is covered by it and stays hidden.
    qsizetype base = m_routes.size() - 1;
    // With A, B, a dialog and a sheet open, base goes from 3 down to 1: A is hidden, and B and
    // both overlays are shown. An empty list gives -1 and skips both loops.
    while (base > 0 && m_routes[base]->kind != Route::Kind::Screen)
        --base;
    for (qsizetype i = 0; i < m_routes.size(); ++i) {
        QWidget *host = m_routes[i]->host;
        if (!host)
            continue;
        if (i < base) {
            host->hide();
        } else {
            host->show();
            // Raised from the bottom up, so the last route ends on top.
            host->raise();
        }
    }
    // An open drawer goes back above the hosts just raised and keeps the focus.
    if (m_drawer) {
        m_drawer->raise();
        return;
    }
    // Keyboard focus follows the top route, unless it is already inside it.
    if (m_routes.isEmpty() || !m_routes.last()->content)
        return;
    QWidget *content = m_routes.last()->content;
    const QWidget *focus = QApplication::focusWidget();
    if (!focus || !content->isAncestorOf(focus))
        content->setFocus(Qt::OtherFocusReason);
}
