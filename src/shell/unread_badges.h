#pragma once

#include <QObject>

#include <memory>

class AppTrayIcon;
class BackgroundAccounts;
class LauncherCount;

// The open account's unread conversations where the agent looks without opening the window:
// on the tray icon and, where the desktop shows one, on the launcher.
class UnreadBadges : public QObject {
    Q_OBJECT
public:
    UnreadBadges(BackgroundAccounts *accounts, AppTrayIcon *tray,
                 std::unique_ptr<LauncherCount> launcher, QObject *parent = nullptr);
    ~UnreadBadges() override;

private:
    void show(int count);

    AppTrayIcon *m_tray;
    std::unique_ptr<LauncherCount> m_launcher;
};
