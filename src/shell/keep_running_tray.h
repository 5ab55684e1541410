#pragma once

#include <QCoroTask>
#include <QList>
#include <QObject>

class AppTrayIcon;
class QAction;

// The app's icon in the notification area while the agent keeps the app running there
// ("Manter em execução na bandeja" in Ajustes): closing the main window then hides it, and the
// icon's "Abrir" brings it back and "Sair" ends the app. Without a notification area the
// setting changes nothing: a hidden window could not be brought back. The icon is the app's one
// (AppTrayIcon), which may also be there for other reasons; its menu is always this one:
// "Abrir", the agent's availability in the open account, and "Sair".
class KeepRunningTray : public QObject {
    Q_OBJECT
public:
    KeepRunningTray(AppTrayIcon *tray, QObject *parent = nullptr);

    // Closing the main window leaves the app running.
    bool keepsRunning() const;
    QAction *openAction() const { return m_open; }
    QAction *quitAction() const { return m_quit; }
    // One per availability, in the order of the drawer's sheet.
    QList<QAction *> availabilityActions() const { return m_availability; }

signals:
    void openRequested();
    void quitRequested();
    void availabilityChosen(const QString &availability);

private:
    QCoro::Task<> load();
    void setEnabled(bool enabled);

    AppTrayIcon *m_tray;
    QAction *m_open;
    QAction *m_quit;
    QList<QAction *> m_availability;
    bool m_enabled = false;
};
