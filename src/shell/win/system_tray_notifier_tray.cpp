#include "system_tray_notifier_tray.h"

#include "ui/app_logo.h"
#include "ui/app_tray_icon.h"
#include "ui/window_restore.h"

#include <QSystemTrayIcon>
#include <QWidget>

SystemTrayNotifierTray::SystemTrayNotifierTray(QWidget *window, AppTrayIcon *tray)
    : WindowsNotifierTray(window)
    , m_tray(tray) {
    connect(m_tray->icon(), &QSystemTrayIcon::messageClicked, this, [this, window] {
        WindowRestore::toFront(window);
        emit balloonClicked();
    });
}

bool SystemTrayNotifierTray::isAvailable() const {
    return isPresent() && QSystemTrayIcon::isSystemTrayAvailable() &&
           QSystemTrayIcon::supportsMessages();
}

void SystemTrayNotifierTray::setPresent(bool present) {
    m_tray->setWanted(AppTrayIcon::Use::Notifications, present);
}

bool SystemTrayNotifierTray::isPresent() const {
    return m_tray->isWanted(AppTrayIcon::Use::Notifications);
}

void SystemTrayNotifierTray::showBalloon(const QString &title, const QString &body) {
    m_tray->icon()->showMessage(title, body, AppLogo::icon());
}

void SystemTrayNotifierTray::withdrawBalloons() {
    QSystemTrayIcon *icon = m_tray->icon();
    if (!icon->isVisible())
        return;
    // The shell keeps an icon's past balloons in the notification centre until the icon goes:
    // taking it away and back withdraws every one of them, not only the balloon on show.
    icon->hide();
    icon->show();
}
