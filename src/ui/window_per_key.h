#pragma once

#include "window_restore.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

// Top-level windows of one kind, at most one per key: asking again for an open one brings it
// forward instead of making another. Closed windows drop out by themselves.
template <typename Key, typename Window> class WindowPerKey {
public:
    Window *find(const Key &key) const { return m_windows.value(key); }
    // Every open window.
    QList<Window *> all() const {
        QList<Window *> windows;
        for (const QPointer<Window> &window : m_windows)
            if (window)
                windows.append(window);
        return windows;
    }

    // The open window of `key`, or the one `make` returns, shown; either way raised.
    template <typename Make> Window *open(const Key &key, Make make) {
        QPointer<Window> &window = m_windows[key];
        if (!window) {
            window = make();
            static_cast<QWidget *>(window.data())->show();
        }
        WindowRestore::toFront(window);
        return window;
    }

private:
    QHash<Key, QPointer<Window>> m_windows;
};
