#pragma once

#include <QPixmap>

// The app's logo with a count on a red disc in its lower right corner, as taskbars and tray
// icons show counts; "99+" past 99.
namespace CountBadge {

QPixmap logoWithCount(int count, int side = 64);
// The disc and number alone, for an overlay drawn over the app's own icon.
QPixmap badge(int count, int side = 32);

} // namespace CountBadge
