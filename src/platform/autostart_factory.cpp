/*
 * Chooses the `Autostart` implementation at compile time: `RunKeyAutostart` on Windows,
 * `XdgAutostart` elsewhere.
 */
#include "autostart_factory.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include "platform/win/run_key_autostart.h"
#else
#include "platform/xdg_autostart.h"
#endif

std::unique_ptr<Autostart> createPlatformAutostart() {
#ifdef Q_OS_WIN
    return std::make_unique<RunKeyAutostart>();
#else
    return std::make_unique<XdgAutostart>();
#endif
}
