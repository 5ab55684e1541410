#pragma once

#include "platform/win/windows_notifier_tray.h"

class QSystemTrayIcon;
class QWidget;

// The window's icon in the Windows notification area, carrying the app's notifications. It is
// there only while the agent has notifications on (setPresent).
class SystemTrayNotifierTray : public WindowsNotifierTray {
    Q_OBJECT
public:
    // Owned by the window, and absent until setPresent(true); a click on a balloon also brings
    // the window to the front as it was.
    explicit SystemTrayNotifierTray(QWidget *window);

    bool isAvailable() const override;
    void showBalloon(const QString &title, const QString &body) override;
    void withdrawBalloons() override;

    void setPresent(bool present);
    bool isPresent() const;

private:
    QSystemTrayIcon *m_icon;
};
