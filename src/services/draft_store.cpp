#include "draft_store.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

#include <optional>

namespace {

QString g_folder;

constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr auto ownerFolder = ownerOnly | QFileDevice::ExeOwner;
// A draft larger than this is not a reply being typed; it is not read back.
constexpr qint64 maxDraftBytes = 1024 * 1024;
constexpr int formatVersion = 2;

// A server's id is the app's own, but it still never becomes a path as it is.
QString serverFolder(const QString &serverId) {
    // Hex digits only, so separators or dots in an id cannot reach the path; 32 of them keep 128
    // bits of the hash.
    const QByteArray hash =
        QCryptographicHash::hash(serverId.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return QDir(DraftStore::folder()).filePath(QString::fromLatin1(hash));
}

QString pathOf(const DraftStore::Key &key, const char *suffix) {
    return QDir(serverFolder(key.serverId))
        .filePath(QStringLiteral("%1-%2.%3")
                      .arg(key.accountId)
                      .arg(key.conversationId)
                      .arg(QLatin1String(suffix)));
}

// The file of today's format, and the plain text of the first one.
QString draftPath(const DraftStore::Key &key) {
    return pathOf(key, "draft");
}

QString plainTextPath(const DraftStore::Key &key) {
    return pathOf(key, "txt");
}

std::optional<QByteArray> readSmall(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxDraftBytes)
        return std::nullopt;
    return file.readAll();
}

// A draft of a later version than this one knows is left alone rather than misread.
DraftStore::Draft parse(const QByteArray &bytes) {
    const QJsonObject json = QJsonDocument::fromJson(bytes).object();
    if (json.value(QStringLiteral("version")).toInt() != formatVersion)
        return {};
    QStringList files;
    for (const QJsonValue &file : json.value(QStringLiteral("files")).toArray())
        if (file.isString() && !file.toString().isEmpty())
            files.append(file.toString());
    return {json.value(QStringLiteral("text")).toString(),
            json.value(QStringLiteral("mode")).toString() == QLatin1String("note"), files};
}

bool removeIfThere(const QString &path) {
    return !QFile::exists(path) || QFile::remove(path);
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

Draft load(const Key &key) {
    if (!key.isValid())
        return {};
    if (QFile::exists(draftPath(key))) {
        const std::optional<QByteArray> bytes = readSmall(draftPath(key));
        return bytes ? parse(*bytes) : Draft{};
    }
    const std::optional<QByteArray> plain = readSmall(plainTextPath(key));
    return plain ? Draft{QString::fromUtf8(*plain), false, {}} : Draft{};
}

bool save(const Key &key, const Draft &draft) {
    if (!key.isValid())
        return false;
    if (draft.isEmpty())
        return removeIfThere(draftPath(key)) && removeIfThere(plainTextPath(key));
    for (const QString &level : {folder(), serverFolder(key.serverId)}) {
        if (!QDir(level).exists()) {
            if (!QDir().mkpath(level))
                return false;
            QFile::setPermissions(level, ownerFolder);
        }
    }
    QSaveFile file(draftPath(key));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(ownerOnly);
    QJsonObject json{
        {QStringLiteral("version"), formatVersion},
        {QStringLiteral("mode"), draft.note ? QStringLiteral("note") : QStringLiteral("reply")},
        {QStringLiteral("text"), draft.text}};
    if (!draft.files.isEmpty())
        json.insert(QStringLiteral("files"), QJsonArray::fromStringList(draft.files));
    file.write(QJsonDocument(json).toJson(QJsonDocument::Compact));
    if (!file.commit())
        return false;
    // The old file would never be read again, but it still holds what was typed.
    removeIfThere(plainTextPath(key));
    return true;
}

void removeServer(const QString &serverId) {
    QDir(serverFolder(serverId)).removeRecursively();
}

} // namespace DraftStore
