#pragma once

class AppBar;
class Navigator;
class QToolButton;
class QWidget;

// What every screen needs from the navigation stack it lives on.
namespace ScreenNavigation {

// The navigator holding the widget, or the window's one when the widget is not on a stack yet.
Navigator *navigatorOf(QWidget *widget);

// Adds the standard back action to the screen's bar. It shows only while another screen lies
// beneath this one, so the first screen of the stack (or one that replaced it) has none.
QToolButton *addBackWhenStacked(AppBar *bar, QWidget *screen);

} // namespace ScreenNavigation
