#pragma once

#include <QCoroTask>
#include <QList>
#include <QRect>

class QWidget;

// Where the window was at the end of the last run, in logical pixels, under preference keys of
// their own: "win_l", "win_t", "win_w", "win_h".
namespace WindowBounds {

// Puts the window where the stored bounds say. A stored width or height that is missing or
// not over 200 leaves the platform's placement as it is; a missing left or top counts as 100.
// Bounds that would leave the window out of reach (a monitor unplugged since) are moved onto
// the nearest of today's screens.
QCoro::Task<> restore(QWidget *window);
// The bounds as they are when a grip's worth of them shows on one of the screens (their
// available areas); otherwise moved, and shrunk where larger, into the screen nearest to
// their centre. No screens: the bounds as they are.
QRect ontoScreens(const QRect &bounds, const QList<QRect> &screens);
// The size of a first window (no stored bounds) on a screen with this much room: wide enough
// for the list and a chat side by side where the screen allows, the single column otherwise.
QSize firstSize(const QSize &available);
// Stores the window's current bounds, all four keys.
QCoro::Task<> save(QWidget *window);

} // namespace WindowBounds
