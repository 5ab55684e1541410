#include "font_warm_up.h"

#include "icons.h"
#include "services/off_thread.h"

#include <QFontDatabase>

namespace FontWarmUp {

void start() {
#ifdef Q_OS_LINUX
    // Fontconfig parses its configuration and lists the installed fonts the first time any font
    // is asked for: milliseconds the GUI thread would spend before its first line of text. Qt's
    // font database is thread-safe; a GUI-thread font lookup meanwhile waits for this one.
    OffThread::start([] {
        QFontDatabase::families();
        Icons::family();
    });
#endif
}

} // namespace FontWarmUp
