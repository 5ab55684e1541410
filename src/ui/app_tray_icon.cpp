#include "app_tray_icon.h"

#include "ui/app_logo.h"

#include <QMenu>
#include <QSystemTrayIcon>

AppTrayIcon::AppTrayIcon(QObject *parent)
    : QObject(parent)
    , m_icon(new QSystemTrayIcon(AppLogo::icon(), this)) {
    m_icon->setToolTip(QStringLiteral("RUV CHAT"));
}

AppTrayIcon::~AppTrayIcon() {
    // A context menu has no parent object: the icon does not own it.
    delete m_icon->contextMenu();
}

void AppTrayIcon::setWanted(Use use, bool wanted) {
    m_uses = wanted ? m_uses | int(use) : m_uses & ~int(use);
    m_icon->setVisible(m_uses != 0);
}
