#include "draft_store.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

QString g_folder;

constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr auto ownerFolder = ownerOnly | QFileDevice::ExeOwner;
// A draft larger than this is not a reply being typed; it is not read back.
constexpr qint64 maxDraftBytes = 1024 * 1024;

// A server's id is the app's own, but it still never becomes a path as it is.
QString serverFolder(const QString &serverId) {
    const QByteArray hash =
        QCryptographicHash::hash(serverId.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return QDir(DraftStore::folder()).filePath(QString::fromLatin1(hash));
}

QString pathOf(const DraftStore::Key &key) {
    return QDir(serverFolder(key.serverId))
        .filePath(QStringLiteral("%1-%2.txt").arg(key.accountId).arg(key.conversationId));
}

} // namespace

namespace DraftStore {

QString folder() {
    if (!g_folder.isEmpty())
        return g_folder;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
        .filePath(QStringLiteral("drafts"));
}

void setFolder(const QString &folder) {
    g_folder = folder;
}

QString load(const Key &key) {
    if (!key.isValid())
        return {};
    QFile file(pathOf(key));
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxDraftBytes)
        return {};
    return QString::fromUtf8(file.readAll());
}

bool save(const Key &key, const QString &text) {
    if (!key.isValid())
        return false;
    const QString path = pathOf(key);
    if (text.isEmpty())
        return !QFile::exists(path) || QFile::remove(path);
    for (const QString &level : {folder(), serverFolder(key.serverId)}) {
        if (!QDir(level).exists()) {
            if (!QDir().mkpath(level))
                return false;
            QFile::setPermissions(level, ownerFolder);
        }
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(ownerOnly);
    file.write(text.toUtf8());
    return file.commit();
}

void removeServer(const QString &serverId) {
    QDir(serverFolder(serverId)).removeRecursively();
}

} // namespace DraftStore
