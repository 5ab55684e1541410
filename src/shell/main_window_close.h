#pragma once

#include <QObject>

class KeepRunningTray;
class QWidget;

// What closing the main window does: it ends the agent's work in the app, not only the window.
// Every other window (chats popped out, pictures) closes with it, the chats' drafts written
// first, and what the window shows goes at once with the account sessions it held, so their
// cables close and the agent stops showing online, rather than the process going on hidden
// while any pop-out is open.
//
// When the agent keeps the app running in the tray, closing only hides the window, and the
// tray's "Sair" is what ends it all.
class MainWindowClose : public QObject {
    Q_OBJECT
public:
    // Watches `window` and is owned by it; `content` is what the window shows.
    MainWindowClose(QWidget *window, QWidget *content, KeepRunningTray *tray);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void endEverything();
    void reopen();
    void quit();

    QWidget *m_window;
    QWidget *m_content;
    KeepRunningTray *m_tray;
    bool m_quitting = false;
};
