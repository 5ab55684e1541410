#include "window_restore.h"

#include <QWidget>

namespace WindowRestore {

void toFront(QWidget *window) {
    // Minimising keeps the other state flags (maximised, full screen); dropping only the
    // minimised one restores the window to them, where showNormal() would forget them.
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    if (!window->isVisible())
        window->show();
    window->raise();
    window->activateWindow();
}

} // namespace WindowRestore
