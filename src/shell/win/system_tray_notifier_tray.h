#pragma once

#include "platform/win/windows_notifier_tray.h"

class QSystemTrayIcon;
class QWidget;

// The window's icon in the Windows notification area, carrying the app's notifications.
class SystemTrayNotifierTray : public WindowsNotifierTray {
    Q_OBJECT
public:
    // Owned by the window; a click on a balloon also brings the window to the front.
    explicit SystemTrayNotifierTray(QWidget *window);

    bool isAvailable() const override;
    void showBalloon(const QString &title, const QString &body) override;
    void hideBalloon() override;

private:
    QSystemTrayIcon *m_icon;
};
