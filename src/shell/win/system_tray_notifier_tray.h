#pragma once

#include "platform/win/windows_notifier_tray.h"

class AppTrayIcon;
class QWidget;

// The app's notifications as balloons of its icon in the Windows notification area, which is
// there for them while the agent has notifications on (setPresent).
class SystemTrayNotifierTray : public WindowsNotifierTray {
    Q_OBJECT
public:
    // Owned by the window, and absent until setPresent(true); a click on a balloon also brings
    // the window to the front as it was.
    SystemTrayNotifierTray(QWidget *window, AppTrayIcon *tray);

    bool isAvailable() const override;
    void showBalloon(const QString &title, const QString &body) override;
    void withdrawBalloons() override;

    void setPresent(bool present);
    bool isPresent() const;

private:
    AppTrayIcon *m_tray;
};
