#include "launcher_count_factory.h"

#include "launcher_count.h"

#include <QtGlobal>

#ifndef Q_OS_WIN
#include "platform/dbus_launcher_count.h"
#endif

std::unique_ptr<LauncherCount> createPlatformLauncherCount() {
#ifdef Q_OS_WIN
    // The taskbar's overlay is not drawn yet; the tray icon carries the count.
    return nullptr;
#else
    return std::make_unique<DBusLauncherCount>();
#endif
}
