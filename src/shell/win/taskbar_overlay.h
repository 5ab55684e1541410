#pragma once

#include "platform/launcher_count.h"

#include <QPointer>
#include <QWidget>

// The count over the app's taskbar button (ITaskbarList3::SetOverlayIcon), drawn by the app;
// the button shows the plain icon at 0. Windows keeps the overlay only while the window has a
// button, so a hidden window (kept in the tray) shows the count on the tray icon alone.
class TaskbarOverlay : public LauncherCount {
public:
    explicit TaskbarOverlay(QWidget *window);

    void show(int count) override;

private:
    QPointer<QWidget> m_window;
};
