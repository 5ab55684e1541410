/*
 * Runs start-up as one coroutine over the main window: warm-ups and text scale, the shared tray
 * icon, the bounds, then the content with its helpers, and the window is shown last. The window
 * may be destroyed during a wait, so a guarded pointer is checked before it is used again. The
 * steps that read preferences catch their own exceptions and fall back to a default, so an
 * unreadable store does not stop the start. The helpers are children of the window or of its
 * content and end with them.
 */
#include "start_up.h"

#include "keep_running_tray.h"
#include "main_window_close.h"
#include "platform/launcher_count.h"
#include "platform/launcher_count_factory.h"
#include "ruv_chat_app.h"
#include "screens/conversations/conversations_screen.h"
#include "services/notifications.h"
#include "services/roaming_drafts.h"
#include "services/storage.h"
#include "services/tls_warm_up.h"
#include "session/background_accounts.h"
#include "theme.h"
#include "ui/app_logo.h"
#include "ui/app_tray_icon.h"
#include "ui/font_warm_up.h"
#include "ui/navigator.h"
#include "ui/notification_sound.h"
#include "unread_badges.h"
#include "win_state_saver.h"
#include "window_bounds.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#ifdef Q_OS_WIN
#include "platform/win/windows_hello_biometric.h"
#include "platform/win/windows_notifier.h"
#include "services/biometric.h"
#include "win/system_tray_notifier_tray.h"
#include "win/taskbar_overlay.h"
#endif

namespace StartUp {

namespace {

QCoro::Task<double> storedTextScale() {
    try {
        co_return co_await Storage::textScale();
    } catch (const std::exception &) {
        co_return 1.0;
    }
}

#ifdef Q_OS_WIN
// Notifications are balloons of the window's tray icon, which is there only while the agent
// has them on; Windows Hello's prompt belongs to the window.
QCoro::Task<> useWindowsFacilities(QWidget *window, AppTrayIcon *trayIcon) {
    QPointer<QWidget> target(window);
    // The window handle is looked up when a prompt needs it, not here; once the window has gone
    // the answer is 0.
    Biometric::setBackend(std::make_unique<WindowsHelloBiometric>(
        [target] { return target ? quintptr(target->window()->winId()) : quintptr(0); }));
    auto *tray = new SystemTrayNotifierTray(window, trayIcon);
    QObject::connect(Notifications::events(), &NotificationsEvents::enabledChanged, tray,
                     &SystemTrayNotifierTray::setPresent);
    Notifications::useNotifier(std::make_shared<WindowsNotifier>(tray));
    bool enabled = true;
    try {
        auto stored = Storage::notificationsEnabled();
        enabled = co_await stored;
    } catch (const std::exception &) {
        // Unreadable preferences: notifications are on by default.
    }
    // The notifier's tray is owned by the window, so a living window also means a living tray.
    if (target)
        tray->setPresent(enabled);
}
#endif

QCoro::Task<> restoreBounds(QWidget *window) {
    try {
        auto pending = WindowBounds::restore(window);
        co_await pending;
    } catch (const std::exception &) {
        // Unreadable preferences: the platform's placement serves.
    }
}

} // namespace

QCoro::Task<> run(QWidget *window) {
    FontWarmUp::start();
    TlsWarmUp::start();
    RoamingDrafts::moveToLocal();
    QPointer<QWidget> target(window);
    // Must come before Theme::apply() below, since the application's stylesheet carries the scale
    // to the screens.
    Theme::setTextScale(co_await storedTextScale());
    if (!target)
        co_return;
    // One icon serves notifications, running in the tray and the unread count, so the same object
    // is handed to each of them.
    auto *trayIcon = new AppTrayIcon(window);

#ifdef Q_OS_WIN
    auto facilities = useWindowsFacilities(window, trayIcon);
    co_await facilities;
#endif

    if (!target)
        co_return;
    window->setWindowTitle(QStringLiteral("RUV CHAT"));
    // Stored bounds win; a first window takes the room its screen has. The position is the
    // platform's.
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    // Set before the restore, so that it stays only where no usable bounds are stored.
    window->resize(WindowBounds::firstSize(screen ? screen->availableSize() : QSize()));
    co_await restoreBounds(window);
    if (!target)
        co_return;
    // Created only after the restore: it saves on every move and resize, so an earlier one would
    // write the first size above over the stored bounds before they were read.
    new WinStateSaver(window);

    Theme::apply();
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *app = new RuvChatApp(window);
    layout->addWidget(app);
    auto *tray = new KeepRunningTray(trayIcon, window);
    new MainWindowClose(window, app, tray);
    QObject::connect(
        tray, &KeepRunningTray::availabilityChosen, app, [app](const QString &availability) {
            // findChildren returns every list still alive under the content; only those the
            // navigator holds take the choice.
            for (ConversationsScreen *list : app->findChildren<ConversationsScreen *>())
                if (app->navigator()->holds(list))
                    list->chooseAvailability(availability);
        });
    NotificationSound::follow(window);
    // Listens once the first account's list binds, past the lock; ends with the window's content.
    auto *background = new BackgroundAccounts(app);
#ifdef Q_OS_WIN
    std::unique_ptr<LauncherCount> launcher = std::make_unique<TaskbarOverlay>(window);
#else
    std::unique_ptr<LauncherCount> launcher = createPlatformLauncherCount();
#endif
    // Owned by the background accounts, which the content owns. When MainWindowClose deletes the
    // content this goes too, and its destructor sets the launcher's count back to 0 while the
    // window still exists.
    new UnreadBadges(background, trayIcon, std::move(launcher), background);
    QApplication::setWindowIcon(AppLogo::icon());
    window->show();
}

} // namespace StartUp
