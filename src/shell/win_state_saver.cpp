#include "win_state_saver.h"

#include "services/storage.h"
#include "window_bounds.h"

#include <QEvent>
#include <QWidget>

WinStateSaver::WinStateSaver(QWidget *window)
    : QObject(window)
    , m_window(window) {
    window->installEventFilter(this);
}

bool WinStateSaver::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_window && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        save();
    return false;
}

void WinStateSaver::save() {
    // Each save reads the bounds afresh, so the one that finishes last holds the latest.
    [](QWidget *window) -> QCoro::Task<> {
        try {
            auto pending = WindowBounds::save(window);
            co_await pending;
        } catch (const std::exception &) {
            // A preferences store that cannot be written only costs the next start its place.
        }
    }(m_window);
}
