/*
 * Decides whether closing the main window hides it or ends the app. The event filter sees the
 * close first: while the tray keeps the app running it swallows the event, otherwise
 * endEverything() runs and the close goes on. quit() raises m_quitting so that its own close()
 * gets past the tray check.
 */
#include "main_window_close.h"

#include "keep_running_tray.h"
#include "screens/chat/chat_window.h"
#include "ui/window_restore.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

MainWindowClose::MainWindowClose(QWidget *window, QWidget *content, KeepRunningTray *tray)
    : QObject(window)
    , m_window(window)
    , m_content(content)
    , m_tray(tray) {
    window->installEventFilter(this);
    connect(tray, &KeepRunningTray::openRequested, this, &MainWindowClose::reopen);
    connect(tray, &KeepRunningTray::quitRequested, this, &MainWindowClose::quit);
}

bool MainWindowClose::eventFilter(QObject *watched, QEvent *event) {
    if (watched != m_window || event->type() != QEvent::Close)
        return QObject::eventFilter(watched, event);
    if (!m_quitting && m_tray->keepsRunning()) {
        event->ignore();
        m_window->hide();
        // A chat window closed meanwhile is not the last window of an app that is quitting.
        QApplication::setQuitOnLastWindowClosed(false);
        return true;
    }
    endEverything();
    return false;
}

void MainWindowClose::reopen() {
    QApplication::setQuitOnLastWindowClosed(true);
    WindowRestore::toFront(m_window);
}

void MainWindowClose::quit() {
    m_quitting = true;
    endEverything();
    // Undoes the false left by hiding the window to the tray.
    QApplication::setQuitOnLastWindowClosed(true);
    m_window->close();
    QCoreApplication::quit();
}

void MainWindowClose::endEverything() {
    ChatWindow::closeAll();
    // Guarded pointers, because closing one window may delete another in the list.
    QList<QPointer<QWidget>> others;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget != m_window && widget->isVisible())
            others.append(widget);
    for (const QPointer<QWidget> &widget : std::as_const(others))
        if (widget)
            widget->close();
    // The screens hold the sessions; the window is closing, nothing of it is shown again.
    delete m_content;
    // quit() can come through here twice, directly and then by the close event; deleting null the
    // second time does nothing.
    m_content = nullptr;
}
