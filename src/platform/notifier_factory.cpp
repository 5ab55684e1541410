#include "notifier_factory.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include "platform/win/windows_notifier.h"
#else
#include "platform/dbus_notifier.h"
#endif

std::shared_ptr<Notifier> createPlatformNotifier() {
#ifdef Q_OS_WIN
    // Balloons need the shell's tray icon, which this layer cannot create; the shell installs
    // a notifier over its icon at start-up. Until it does, notifications fail quietly.
    return std::make_shared<WindowsNotifier>(nullptr);
#else
    return std::make_shared<DBusNotifier>();
#endif
}
