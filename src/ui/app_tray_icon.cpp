/*
 * Shows one tray icon while at least one use has its bit set, and switches its picture and tooltip
 * between the plain logo and a count.
 */
#include "app_tray_icon.h"

#include "ui/app_logo.h"
#include "ui/count_badge.h"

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
    // Each use has its own bit: with both set the value is 3, and dropping Notifications leaves 2,
    // so the icon stays visible.
    m_uses = wanted ? m_uses | int(use) : m_uses & ~int(use);
    m_icon->setVisible(m_uses != 0);
}

void AppTrayIcon::setCount(int count) {
    if (count == m_count)
        return;
    m_count = count;
    // A negative count looks like zero.
    if (count <= 0) {
        m_icon->setIcon(AppLogo::icon());
        m_icon->setToolTip(QStringLiteral("RUV CHAT"));
        return;
    }
    m_icon->setIcon(QIcon(CountBadge::logoWithCount(count)));
    m_icon->setToolTip(tr("RUV CHAT — %n conversa(s) não lida(s)", nullptr, count));
}
