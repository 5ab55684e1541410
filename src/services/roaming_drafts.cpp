#include "roaming_drafts.h"

#include "draft_store.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>

namespace RoamingDrafts {

void moveToLocal() {
    const QString roaming = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString local = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (roaming.isEmpty() || QDir(roaming) == QDir(local))
        return;
    move(QDir(roaming).filePath(QStringLiteral("drafts")), DraftStore::folder());
}

void move(const QString &from, const QString &to) {
    const QDir source(from);
    if (!source.exists())
        return;
    const auto made = [](const QString &folder) {
        if (QDir(folder).exists())
            return true;
        if (!QDir().mkpath(folder))
            return false;
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
        return true;
    };
    QDirIterator files(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString target = QDir(to).filePath(source.relativeFilePath(path));
        if (!made(to) || !made(QFileInfo(target).absolutePath()))
            continue;
        // The local one was written since, so it is the newer. A rename that cannot cross
        // volumes (a roaming profile on a server) copies.
        if (QFile::exists(target))
            QFile::remove(path);
        else
            QFile::rename(path, target);
    }
    // Drafts that could not move stay where they were, with their folders.
    QDirIterator folders(from, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    QStringList emptied;
    while (folders.hasNext())
        emptied.prepend(folders.next());
    emptied.append(from);
    for (const QString &folder : std::as_const(emptied))
        QDir().rmdir(folder);
}

} // namespace RoamingDrafts
