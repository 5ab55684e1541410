/*
 * Keeps each account's unsent entries in a versioned JSON file named after a hash of the server id
 * and the account id. Loading and saving address one account's file, while counting and removing
 * find a server's files by their common prefix. Both ways rely on the same prefix function, so
 * changing it would leave existing files unfound. The folder override is shared by the whole
 * process and affects calls made after it is set.
 */
#include "outbox_file.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

QString g_folder;

constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// A folder needs the execute bit for its owner to reach the files inside.
constexpr auto ownerFolder = ownerOnly | QFileDevice::ExeOwner;
// A list larger than this is not one an agent wrote; it is not read back.
constexpr qint64 maxBytes = 16 * 1024 * 1024;
constexpr int formatVersion = 1;

// The server's id never becomes a path as it is.
QString serverPrefix(const QString &serverId) {
    // Keeps 32 of the digest's 64 hex digits: a fixed length, with no separators or wildcards that
    // could upset the path or the "-*.json" filter.
    return QString::fromLatin1(
        QCryptographicHash::hash(serverId.toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
}

QString pathOf(const QString &serverId, qint64 accountId) {
    return QDir(OutboxFile::folder())
        .filePath(QStringLiteral("%1-%2.json").arg(serverPrefix(serverId)).arg(accountId));
}

// A missing, oversized, unparsable or other-version file gives an empty list; broken JSON yields
// an empty object, whose version reads as 0.
QList<OutboxEntry> read(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxBytes)
        return {};
    const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
    if (json.value(QStringLiteral("version")).toInt() != formatVersion)
        return {};
    QList<OutboxEntry> entries;
    for (const QJsonValue &value : json.value(QStringLiteral("entries")).toArray()) {
        const OutboxEntry entry = OutboxEntry::fromJson(value.toObject());
        // One unusable entry is skipped without losing the rest.
        if (!entry.echoId.isEmpty())
            entries.append(entry);
    }
    return entries;
}

QStringList filesOf(const QString &serverId) {
    return QDir(OutboxFile::folder())
        .entryList({serverPrefix(serverId) + QStringLiteral("-*.json")}, QDir::Files);
}

} // namespace

namespace OutboxFile {

QString folder() {
    if (!g_folder.isEmpty())
        return g_folder;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
        .filePath(QStringLiteral("outbox"));
}

void setFolder(const QString &folder) {
    g_folder = folder;
}

QList<OutboxEntry> load(const QString &serverId, qint64 accountId) {
    return read(pathOf(serverId, accountId));
}

bool save(const QString &serverId, qint64 accountId, const QList<OutboxEntry> &entries) {
    const QString path = pathOf(serverId, accountId);
    // Nothing left to send means no file; one that is already absent counts as success.
    if (entries.isEmpty())
        return !QFile::exists(path) || QFile::remove(path);
    if (!QDir(folder()).exists()) {
        if (!QDir().mkpath(folder()))
            return false;
        QFile::setPermissions(folder(), ownerFolder);
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Set before the messages are written, not after.
    file.setPermissions(ownerOnly);
    QJsonArray list;
    for (const OutboxEntry &entry : entries)
        list.append(entry.toJson());
    const QJsonObject json{{QStringLiteral("version"), formatVersion},
                           {QStringLiteral("entries"), list}};
    file.write(QJsonDocument(json).toJson(QJsonDocument::Compact));
    // QSaveFile remembers a failed write, so commit returns false for it and the previous file
    // stays in place.
    return file.commit();
}

int countOfServer(const QString &serverId) {
    int count = 0;
    for (const QString &name : filesOf(serverId))
        count += int(read(QDir(folder()).filePath(name)).size());
    return count;
}

void removeServer(const QString &serverId) {
    for (const QString &name : filesOf(serverId))
        QFile::remove(QDir(folder()).filePath(name));
}

} // namespace OutboxFile
