#include "platform/launcher_count.h"
#include "session/background_accounts.h"
#include "shell/unread_badges.h"
#include "ui/app_tray_icon.h"

#include <QSystemTrayIcon>
#include <QTest>

namespace {

class RecordingLauncher : public LauncherCount {
public:
    explicit RecordingLauncher(QList<int> *shown)
        : m_shown(shown) {}
    void show(int count) override { m_shown->append(count); }

private:
    QList<int> *m_shown;
};

} // namespace

// The open account's unread conversations on the tray icon and the launcher, following the
// count the list publishes, and gone from the launcher when the app ends.
class UnreadBadgesTest : public QObject {
    Q_OBJECT

private slots:
    void trayAndLauncherFollowTheOpenAccount();
};

void UnreadBadgesTest::trayAndLauncherFollowTheOpenAccount() {
    BackgroundAccounts accounts;
    AppTrayIcon tray;
    QList<int> launcher;
    auto badges = std::make_unique<UnreadBadges>(&accounts, &tray,
                                                 std::make_unique<RecordingLauncher>(&launcher));
    accounts.setOpenUnread(3);
    QCOMPARE(tray.count(), 3);
    QCOMPARE(tray.icon()->toolTip(), QStringLiteral("RUV CHAT — 3 conversa(s) não lida(s)"));
    accounts.setOpenUnread(0);
    QCOMPARE(tray.icon()->toolTip(), QStringLiteral("RUV CHAT"));
    accounts.setOpenUnread(1);
    badges.reset();
    QCOMPARE(launcher, (QList<int>{3, 0, 1, 0}));
}

QTEST_MAIN(UnreadBadgesTest)
#include "tst_unread_badges.moc"
