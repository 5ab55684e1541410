#pragma once

#include <QCoroTask>

class QWidget;

// Where the window was at the end of the last run, in logical pixels, under preference keys of
// their own: "win_l", "win_t", "win_w", "win_h".
namespace WindowBounds {

// Puts the window where the stored bounds say. A stored width or height that is missing or
// not over 200 leaves the platform's placement as it is; a missing left or top counts as 100.
// Positions are not checked against the screens.
QCoro::Task<> restore(QWidget *window);
// Stores the window's current bounds, all four keys.
QCoro::Task<> save(QWidget *window);

} // namespace WindowBounds
