/*
 * Puts the unread count over the window's taskbar button. Each call obtains the taskbar object
 * afresh and keeps nothing for the next; if the window has gone or the taskbar cannot be reached,
 * the call returns without a change.
 */
#include "taskbar_overlay.h"

#include "platform/win/com_ref.h"
#include "ui/count_badge.h"

#include <QCoreApplication>
#include <QImage>

#include <windows.h>

#include <shobjidl.h>

TaskbarOverlay::TaskbarOverlay(QWidget *window)
    : m_window(window) {}

void TaskbarOverlay::show(int count) {
    if (!m_window)
        return;
    const auto window = reinterpret_cast<HWND>(m_window->winId());
    ComRef<ITaskbarList3> taskbar;
    // The GUI thread's apartment is Qt's, set up before any window exists.
    if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                                taskbar.outVoid())) ||
        FAILED(taskbar->HrInit()))
        return;
    // A null icon, as for a count of 0, removes the overlay.
    HICON icon = count > 0 ? CountBadge::badge(count).toImage().toHICON() : nullptr;
    const std::wstring description =
        count > 0 ? QCoreApplication::translate("TaskbarOverlay", "%n conversa(s) não lida(s)",
                                                nullptr, count)
                        .toStdWString()
                  : std::wstring();
    taskbar->SetOverlayIcon(window, icon, description.c_str());
    // The taskbar keeps its own copy, so the handle made by toHICON() is still ours to destroy.
    if (icon)
        DestroyIcon(icon);
}
