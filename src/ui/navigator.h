#pragma once

#include "route.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>

// The one navigation stack of the window. Screens fill the navigator and only the top-most
// one is shown; dialogs and bottom sheets are overlays over what is beneath them; the drawer is
// an overlay from the left above everything. The navigator takes ownership of every widget
// handed to it and deletes it when its route closes.
//
// Each opening returns a task that ends with the value the route was closed with: `pop(value)`
// gives it, Escape or a click outside a dialog or sheet gives an empty QVariant. A caller that
// does not want the value may drop the task. Tasks of routes still open when the navigator is
// destroyed end with an empty QVariant on a later turn of the event loop.
//
// F1 over the window lists the app's keyboard shortcuts.
//
// A navigator may live inside a screen of another (a pane of its own): it is `Nested`, takes no
// Escape of its own, and the window's navigator hands Escape to it first.
class Navigator : public QWidget {
    Q_OBJECT
public:
    enum class Placement { Window, Nested };

    explicit Navigator(QWidget *parent = nullptr, Placement placement = Placement::Window);
    ~Navigator() override;

    // The window's navigator, for code outside every screen (the Escape binding, toasts).
    // Set by start-up; null until then.
    static Navigator *current();
    static void setCurrent(Navigator *navigator);
    // The navigator `widget` is, or the nearest one holding it; null when none does.
    static Navigator *of(QWidget *widget);
    // The window's navigator of the window `widget` is in (not a pane's inside it); null when
    // none holds it.
    static Navigator *outermostOf(const QWidget *widget);

    QCoro::Task<QVariant> push(QWidget *screen);
    // Closes the top route with `result` and puts the screen in its place.
    QCoro::Task<QVariant> replace(QWidget *screen, const QVariant &result = {});
    // Closes every route, whatever is open above the first screen, and makes `screen` the only
    // one: nothing is left to go back to.
    QCoro::Task<QVariant> resetTo(QWidget *screen);
    // A dialog in the middle of the window. A dismissible one closes with no value on Escape
    // or a click outside it.
    QCoro::Task<QVariant> showDialog(QWidget *dialog, bool dismissible = true);
    // A sheet along the bottom edge, at most the given fraction of the window high; it closes
    // with no value on Escape or a click outside it.
    QCoro::Task<QVariant> showSheet(QWidget *sheet, qreal maxHeightFraction = 0.9);
    // While set, sheets open as popovers at `anchor` (the button that asked for them) when the
    // window is at least `popoverWindowWidth` wide; narrower windows keep bottom sheets. Null
    // ends it.
    void setSheetAnchor(QWidget *anchor) { m_sheetAnchor = anchor; }
    QWidget *sheetAnchor() const { return m_sheetAnchor; }
    static constexpr int popoverWindowWidth = 900;

    // Closes the top route with `result`. The first screen is never closed: false then.
    bool pop(const QVariant &result = {});
    // Takes a screen off the stack without deleting it, to put it elsewhere: the overlays above
    // it close, its route ends with no value, and the caller owns the widget. Null when the
    // widget is not one of this navigator's screens, or is the first one.
    QWidget *take(QWidget *screen);
    // Brings `widget` into view in its window: in every navigator holding it, the drawer and
    // the routes above the one it is in close. Nothing changes for a widget on no navigator.
    static void reveal(QWidget *widget);
    // One of the open routes is, or holds, `widget` (a closed one, about to go, is not).
    bool holds(const QWidget *widget) const;
    // What Escape does: closes the drawer if it is open, otherwise the top route if it may be
    // closed. False when nothing was closed.
    bool maybePop();

    // Any route pushed while the drawer is open closes it first.
    void openDrawer(QWidget *drawer);
    void closeDrawer();
    bool isDrawerOpen() const { return m_drawer != nullptr; }

    int depth() const { return int(m_routes.size()); }
    // The content of the top route (screen, dialog or sheet), without the drawer.
    QWidget *top() const;

signals:
    // After every push, pop, replace and drawer change.
    void changed();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    Route *addRoute(Route::Kind kind, QWidget *content, bool dismissible, qreal maxHeight);
    static QCoro::Task<QVariant> awaitClosed(Route *route);
    void closeRoute(Route *route, const QVariant &result);
    // Closes the routes above the one holding `widget`; false when none holds it.
    bool closeAbove(const QWidget *widget);
    void restack();

    QList<Route *> m_routes;
    QPointer<QWidget> m_drawer;
    QPointer<QWidget> m_sheetAnchor;
};
