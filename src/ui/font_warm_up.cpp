#include "font_warm_up.h"

#include "icons.h"

#include <QFontDatabase>
#include <QThreadPool>

namespace FontWarmUp {

void start() {
#ifdef Q_OS_LINUX
    // Fontconfig parses its configuration and lists the installed fonts the first time any font
    // is asked for: milliseconds the GUI thread would spend before its first line of text. Qt's
    // font database is thread-safe; a GUI-thread font lookup meanwhile waits for this one.
    // The global pool is drained before the application goes, so this never outlives Qt.
    QThreadPool::globalInstance()->start([] {
        QFontDatabase::families();
        Icons::family();
    });
#endif
}

} // namespace FontWarmUp
