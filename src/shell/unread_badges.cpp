#include "unread_badges.h"

#include "platform/launcher_count.h"
#include "session/background_accounts.h"
#include "ui/app_tray_icon.h"

UnreadBadges::UnreadBadges(BackgroundAccounts *accounts, AppTrayIcon *tray,
                           std::unique_ptr<LauncherCount> launcher, QObject *parent)
    : QObject(parent)
    , m_tray(tray)
    , m_launcher(std::move(launcher)) {
    connect(accounts, &BackgroundAccounts::openUnreadChanged, this, &UnreadBadges::show);
}

// A launcher keeps the last count it was told after the app has gone.
UnreadBadges::~UnreadBadges() {
    if (m_launcher)
        m_launcher->show(0);
}

void UnreadBadges::show(int count) {
    m_tray->setCount(count);
    if (m_launcher)
        m_launcher->show(count);
}
