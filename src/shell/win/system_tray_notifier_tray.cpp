#include "system_tray_notifier_tray.h"

#include "ui/app_logo.h"
#include "ui/window_restore.h"

#include <QSystemTrayIcon>
#include <QWidget>

SystemTrayNotifierTray::SystemTrayNotifierTray(QWidget *window)
    : WindowsNotifierTray(window)
    , m_icon(new QSystemTrayIcon(AppLogo::icon(), this)) {
    m_icon->setToolTip(QStringLiteral("RUV CHAT"));
    connect(m_icon, &QSystemTrayIcon::messageClicked, this, [this, window] {
        WindowRestore::toFront(window);
        emit balloonClicked();
    });
}

bool SystemTrayNotifierTray::isAvailable() const {
    return m_icon->isVisible() && QSystemTrayIcon::isSystemTrayAvailable() &&
           QSystemTrayIcon::supportsMessages();
}

void SystemTrayNotifierTray::setPresent(bool present) {
    m_icon->setVisible(present);
}

bool SystemTrayNotifierTray::isPresent() const {
    return m_icon->isVisible();
}

void SystemTrayNotifierTray::showBalloon(const QString &title, const QString &body) {
    m_icon->showMessage(title, body, AppLogo::icon());
}

void SystemTrayNotifierTray::withdrawBalloons() {
    if (!m_icon->isVisible())
        return;
    // The shell keeps an icon's past balloons in the notification centre until the icon goes:
    // taking it away and back withdraws every one of them, not only the balloon on show.
    m_icon->hide();
    m_icon->show();
}
