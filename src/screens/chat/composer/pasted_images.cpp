/*
 * Writes images as PNG files into one folder and later deletes only files lying directly in it.
 * What counts as pasted is decided by that location, not by the file's name, so setFolder() also
 * changes which files discard() may remove.
 */
#include "pasted_images.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

QString g_folder;

constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr auto ownerFolder = ownerOnly | QFileDevice::ExeOwner;

// Two pastes in the same second keep both pictures.
QString freePath(const QDir &folder, const QString &name) {
    QString path = folder.filePath(name);
    // Drops ".png", so the name must end in it: with "a.png" taken, "a-2.png" is tried, then
    // "a-3.png".
    const QString stem = name.chopped(4);
    for (int n = 2; QFile::exists(path); ++n)
        path = folder.filePath(QStringLiteral("%1-%2.png").arg(stem).arg(n));
    return path;
}

} // namespace

namespace PastedImages {

QString folder() {
    if (!g_folder.isEmpty())
        return g_folder;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
        .filePath(QStringLiteral("pasted"));
}

void setFolder(const QString &folder) {
    g_folder = folder;
}

QString nameFor(const QDateTime &moment) {
    return QStringLiteral("imagem-%1.png").arg(moment.toString(QStringLiteral("yyyyMMdd-HHmmss")));
}

std::optional<QString> save(const QImage &image, const QDateTime &moment) {
    if (image.isNull())
        return std::nullopt;
    const QDir dir(folder());
    if (!dir.exists()) {
        if (!QDir().mkpath(dir.path()))
            return std::nullopt;
        // Applies only to a folder created here; an existing one keeps its permissions.
        QFile::setPermissions(dir.path(), ownerFolder);
    }
    const QString path = freePath(dir, nameFor(moment));
    // QSaveFile writes to a temporary file and renames it in commit(), so a failed save leaves no
    // partial picture at the path.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return std::nullopt;
    file.setPermissions(ownerOnly);
    if (!image.save(&file, "PNG") || !file.commit())
        return std::nullopt;
    return path;
}

bool isPasted(const QString &path) {
    const QFileInfo file(path);
    return file.isFile() && file.absolutePath() == QFileInfo(folder()).absoluteFilePath();
}

bool discard(const QString &path) {
    // A file already gone is not a pasted one either, so this reports success for it.
    return !isPasted(path) || QFile::remove(path);
}

} // namespace PastedImages
