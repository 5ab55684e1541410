#include "media_module.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QLoggingCategory>

namespace MediaModule {

namespace {

Q_LOGGING_CATEGORY(mediaLog, "ruv.media")

// Only the program's own folder is searched, never the library path or the working folder, so
// that no other file of that name can be run in its place. Programs that run from the build
// (tests, benchmarks) also look in the folder the build wrote the module to.
QStringList folders() {
    QStringList folders{QCoreApplication::applicationDirPath()};
#ifdef RUV_MEDIA_BUILD_DIR
    folders << QStringLiteral(RUV_MEDIA_BUILD_DIR);
#endif
    return folders;
}

Media::Module *load() {
    // Kept loaded, and never destroyed, for the rest of the process: engines made by the module
    // may live until the very end.
    static auto *const library = new QLibrary;
    library->setLoadHints(QLibrary::PreventUnloadHint);
    for (const QString &folder : folders()) {
        // Without its extension: QLibrary adds the platform's ("libruv_media.so", "ruv_media.dll").
        library->setFileName(QDir(folder).filePath(QStringLiteral("ruv_media")));
        const auto entry =
            reinterpret_cast<Media::ModuleEntry>(library->resolve(Media::moduleEntry));
        if (entry)
            return entry();
        qCDebug(mediaLog) << "media module not loaded from" << folder << library->errorString();
    }
    qCWarning(mediaLog) << "The media module could not be loaded: audio, voice messages and the "
                           "camera are unavailable.";
    return nullptr;
}

} // namespace

Media::Module *get() {
    static Media::Module *const module = load();
    return module;
}

} // namespace MediaModule
