#pragma once

#include <QCoroTask>
#include <QObject>

class QAction;
class QSystemTrayIcon;

// The app's icon in the notification area while the agent keeps the app running there
// ("Manter em execução na bandeja" in Ajustes): closing the main window then hides it, and the
// icon's "Abrir" brings it back and "Sair" ends the app. Without a notification area the
// setting changes nothing: a hidden window could not be brought back.
class KeepRunningTray : public QObject {
    Q_OBJECT
public:
    explicit KeepRunningTray(QObject *parent = nullptr);
    ~KeepRunningTray() override;

    // Closing the main window leaves the app running.
    bool keepsRunning() const;
    QAction *openAction() const { return m_open; }
    QAction *quitAction() const { return m_quit; }

signals:
    void openRequested();
    void quitRequested();

private:
    QCoro::Task<> load();
    void setEnabled(bool enabled);

    QSystemTrayIcon *m_icon;
    QAction *m_open;
    QAction *m_quit;
    bool m_enabled = false;
};
