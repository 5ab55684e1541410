#include "common/await_task.h"

#include "platform/notifier_error.h"
#include "platform/secure_store_factory.h"
#include "platform/settings_preferences.h"
#include "platform/win/app_user_model_id.h"
#include "platform/win/com_ref.h"
#include "platform/win/run_key_autostart.h"
#include "platform/win/windows_hello_biometric.h"
#include "platform/win/windows_notifier.h"
#include "platform/win/zone_identifier_marker.h"
#include "screens/servers/servers_screen.h"
#include "services/biometric.h"
#include "services/file_download.h"
#include "services/notifications.h"
#include "services/storage.h"
#include "shell/start_up.h"
#include "shell/win/system_tray_notifier_tray.h"
#include "shell/win/taskbar_overlay.h"
#include "ui/navigator.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <windows.h>

#include <objbase.h>
#include <shobjidl.h>

namespace {

const QString startUpSettings = QStringLiteral("RUV CHAT test start-up");

// A tray that only counts what it is asked.
class RecordingTray : public WindowsNotifierTray {
public:
    bool available = true;
    QStringList balloons;
    int withdrawals = 0;

    bool isAvailable() const override { return available; }
    void showBalloon(const QString &title, const QString &) override { balloons.append(title); }
    void withdrawBalloons() override { ++withdrawals; }
    void click() { emit balloonClicked(); }
};

// A shortcut to this test program, as the installer makes one.
bool makeShortcut(const QString &path) {
    ComRef<IShellLinkW> link;
    ComRef<IPersistFile> file;
    const std::wstring target = QCoreApplication::applicationFilePath().toStdWString();
    return SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_IShellLinkW, link.outVoid())) &&
           SUCCEEDED(link->SetPath(target.c_str())) &&
           SUCCEEDED(link->QueryInterface(IID_IPersistFile, file.outVoid())) &&
           SUCCEEDED(file->Save(path.toStdWString().c_str(), TRUE));
}

// Wine's ntdll exports its version; Windows' does not.
bool runsUnderWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

} // namespace

// The Windows code paths of the app, run for real (under Wine in CI): the tray notifier, the
// start-up with the registry and the Credential Manager, the Hello prompt's owner and the
// shortcut's AppUserModelID.
class WindowsPlatformTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void notifierShowsWithdrawsAndReportsClicks();
    void startUpReachesTheServersScreenWithTheTrayFollowingTheSetting();
    void helloPromptIsOwnedByOurWindowOrNotShown();
    void shortcutCarriesTheAppId();
    void savedFilesCarryTheMarkOfTheWeb();
    void startingWithWindowsIsTheRunKeysValue();
    void taskbarOverlayTakesACountAndClears();
};

void WindowsPlatformTest::cleanup() {
    Notifications::resetNotifier();
    Biometric::setBackend(nullptr);
    Storage::resetBackends();
    QSettings(QStringLiteral("RUV CHAT"), startUpSettings).clear();
}

void WindowsPlatformTest::notifierShowsWithdrawsAndReportsClicks() {
    RecordingTray tray;
    WindowsNotifier notifier(&tray);
    QSignalSpy activated(&notifier, &Notifier::activated);

    TestAwait::await(notifier.setUp());
    TestAwait::await(notifier.show(QStringLiteral("Ana"), QStringLiteral("oi"), 7));
    TestAwait::await(notifier.show(QStringLiteral("Bia"), QStringLiteral("olá"), 9));
    QCOMPARE(tray.balloons, QStringList({QStringLiteral("Ana"), QStringLiteral("Bia")}));
    // One balloon at a time: a click opens the conversation of the last one.
    tray.click();
    QCOMPARE(activated.size(), 1);
    QCOMPARE(activated.first().first().toLongLong(), 9);

    // Clearing withdraws them all, clicked or not, and only when there is something to take.
    TestAwait::await(notifier.closeAll());
    QCOMPARE(tray.withdrawals, 1);
    TestAwait::await(notifier.closeAll());
    QCOMPARE(tray.withdrawals, 1);
    tray.click();
    QCOMPARE(activated.size(), 1);

    // Without the icon (notifications off, or no notification area) nothing can be shown.
    tray.available = false;
    QVERIFY_THROWS_EXCEPTION(NotifierError,
                             TestAwait::await(notifier.show(QStringLiteral("Caio"), QString(), 3)));
    QVERIFY_THROWS_EXCEPTION(NotifierError, TestAwait::await(notifier.setUp()));
}

void WindowsPlatformTest::startUpReachesTheServersScreenWithTheTrayFollowingTheSetting() {
    // The real Credential Manager; the preferences in a registry key of the test's own.
    Storage::useBackends(createPlatformSecureStore(),
                         std::make_shared<SettingsPreferences>(startUpSettings));
    if (!TestAwait::await(Storage::loadServers()).isEmpty())
        QSKIP("This Windows user has servers stored: the first screen would be another.");

    QWidget window;
    StartUp::run(&window);
    QTRY_VERIFY(Navigator::current() && qobject_cast<ServersScreen *>(Navigator::current()->top()));
    QVERIFY(window.isVisible());

    auto *tray = window.findChild<SystemTrayNotifierTray *>();
    QVERIFY(tray);
    QVERIFY(tray->isPresent()); // notifications are on unless the agent turned them off
    // Notifications and keeping the app running share the app's one icon.
    QCOMPARE(window.findChildren<QSystemTrayIcon *>().size(), 1);
    TestAwait::await(Notifications::setEnabled(false));
    QVERIFY(!tray->isPresent());
    QVERIFY_THROWS_EXCEPTION(NotifierError, TestAwait::await(Notifications::showMessage(
                                                QStringLiteral("Ana"), QString(), {})));
    TestAwait::await(Notifications::setEnabled(true));
    QVERIFY(tray->isPresent());
    QCOMPARE(QSettings(QStringLiteral("RUV CHAT"), startUpSettings)
                 .value(QStringLiteral("ruv_notifications_enabled"))
                 .toBool(),
             true);
}

void WindowsPlatformTest::helloPromptIsOwnedByOurWindowOrNotShown() {
    int asked = 0;
    WindowsHelloBiometric withoutWindow([&asked] {
        ++asked;
        return quintptr(0);
    });
    // No window of ours: no prompt at all, rather than one lost behind other windows.
    QCOMPARE(TestAwait::await(withoutWindow.authenticate(QStringLiteral("Entrar"))), false);
    QCOMPARE(asked, 1);

    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    quintptr given = 0;
    WindowsHelloBiometric withWindow([&] { return given = quintptr(window.winId()); });
    // Wine has no Windows Hello: the answer is false, but the window was asked for first.
    QCOMPARE(TestAwait::await(withWindow.authenticate(QStringLiteral("Entrar"))), false);
    QVERIFY(given != 0);
}

void WindowsPlatformTest::shortcutCarriesTheAppId() {
    // The shell's objects need COM on this thread (Qt may have set it up already: that serves).
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    QTemporaryDir folder;
    const QString shortcut = folder.filePath(QStringLiteral("RUV CHAT.lnk"));
    QVERIFY(makeShortcut(shortcut));
    QCOMPARE(AppUserModelId::ofShortcut(shortcut), std::nullopt);
    QVERIFY(AppUserModelId::stampShortcut(shortcut));
    QVERIFY(!AppUserModelId::stampShortcut(folder.filePath(QStringLiteral("missing.lnk"))));
    if (runsUnderWine())
        QSKIP("Wine's shortcuts keep no properties: the stamp is read back on Windows only.");
    QCOMPARE(AppUserModelId::ofShortcut(shortcut), std::optional(AppUserModelId::id));
}

// Windows reads the Internet zone and the addresses from the file's Zone.Identifier stream and
// warns before running the file, whoever opens it later. An address cannot add a line.
void WindowsPlatformTest::savedFilesCarryTheMarkOfTheWeb() {
    QVERIFY(dynamic_cast<ZoneIdentifierMarker *>(FileDownload::systemMarker().get()));
    const QUrl source(
        QStringLiteral("https://ana:segredo@arquivos.example.com/boleto.pdf.exe?v=1\r\n"
                       "ZoneId=0#parte"));
    const QUrl server(QStringLiteral("https://chat.example.com.br"));
    QCOMPARE(
        ZoneIdentifierMarker::content(source, server),
        QByteArray("[ZoneTransfer]\r\nZoneId=3\r\n"
                   "ReferrerUrl=https://chat.example.com.br\r\n"
                   "HostUrl=https://arquivos.example.com/boleto.pdf.exe?v=1%0D%0AZoneId=0\r\n"));

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("boleto.pdf.exe"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("MZ");
    file.close();
    if (!ZoneIdentifierMarker().mark(path, source, server))
        QSKIP("This file system keeps no alternate data streams (Wine keeps none).");
    HANDLE stream = CreateFileW(
        reinterpret_cast<const wchar_t *>(
            (QDir::toNativeSeparators(path) + QStringLiteral(":Zone.Identifier")).utf16()),
        GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    QVERIFY(stream != INVALID_HANDLE_VALUE);
    char buffer[512];
    DWORD read = 0;
    const bool ok = ReadFile(stream, buffer, sizeof buffer, &read, nullptr);
    CloseHandle(stream);
    QVERIFY(ok);
    QCOMPARE(QByteArray(buffer, int(read)), ZoneIdentifierMarker::content(source, server));
    // The file's own bytes are untouched.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("MZ"));
}

// The user's Run key holds the quoted program path while it is on, nothing once it is off.
void WindowsPlatformTest::startingWithWindowsIsTheRunKeysValue() {
    const QString name = QStringLiteral("RUV CHAT (test)");
    RunKeyAutostart autostart(name);
    autostart.setEnabled(false);
    QVERIFY(!autostart.isEnabled());
    autostart.setEnabled(true);
    QVERIFY(autostart.isEnabled());
    const QSettings run(
        QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run"),
        QSettings::NativeFormat);
    QCOMPARE(run.value(name).toString(),
             u'"' + QDir::toNativeSeparators(QCoreApplication::applicationFilePath()) + u'"');
    autostart.setEnabled(false);
    QVERIFY(!autostart.isEnabled());
}

// Wine has no taskbar to show it; what can be checked is that a count and its clearing go
// through the shell's interface, or are skipped where it is missing, on a real window.
void WindowsPlatformTest::taskbarOverlayTakesACountAndClears() {
    QWidget window;
    window.show();
    TaskbarOverlay overlay(&window);
    overlay.show(3);
    overlay.show(120);
    overlay.show(0);
    QPointer<QWidget> gone(new QWidget);
    TaskbarOverlay orphan(gone);
    delete gone.data();
    orphan.show(1); // its window closed meanwhile: nothing to draw on
}

QTEST_MAIN(WindowsPlatformTest)
#include "tst_windows_platform.moc"
