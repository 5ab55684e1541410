#include "system_tray_notifier_tray.h"

#include <QSystemTrayIcon>
#include <QWidget>

SystemTrayNotifierTray::SystemTrayNotifierTray(QWidget *window)
    : WindowsNotifierTray(window)
    , m_icon(new QSystemTrayIcon(QIcon(QStringLiteral(":/assets/images/ruv_logo.png")), this)) {
    m_icon->setToolTip(QStringLiteral("RUV CHAT"));
    m_icon->show();
    connect(m_icon, &QSystemTrayIcon::messageClicked, this, [this, window] {
        window->showNormal();
        window->raise();
        window->activateWindow();
        emit balloonClicked();
    });
}

bool SystemTrayNotifierTray::isAvailable() const {
    return QSystemTrayIcon::isSystemTrayAvailable() && QSystemTrayIcon::supportsMessages();
}

void SystemTrayNotifierTray::showBalloon(const QString &title, const QString &body) {
    m_icon->showMessage(title, body, QIcon(QStringLiteral(":/assets/images/ruv_logo.png")));
}

void SystemTrayNotifierTray::hideBalloon() {
    // The shell drops a balloon whose texts are empty.
    m_icon->showMessage(QString(), QString(), QSystemTrayIcon::NoIcon, 1);
}
