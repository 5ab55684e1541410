/*
 * Keeps the list in the file alone: words() reads it afresh on each call, and add() appends to
 * that reading and writes everything back.
 */
#include "user_dictionary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

UserDictionary::UserDictionary(QString path)
    : m_path(std::move(path)) {}

QString UserDictionary::defaultPath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("dicionario-pessoal.txt"));
}

QStringList UserDictionary::words() const {
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList words;
    for (const QByteArray &line : file.readAll().split('\n')) {
        // Trimming also takes off the carriage return of Windows line ends; the empty piece after
        // the last newline is skipped below.
        const QString word = QString::fromUtf8(line).trimmed();
        if (!word.isEmpty())
            words.append(word);
    }
    return words;
}

bool UserDictionary::add(const QString &word) {
    QStringList stored = words();
    // The match is exact and case-sensitive; a word already there is a success without a write.
    if (stored.contains(word))
        return true;
    stored.append(word);
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
        return false;
    // The whole list is rewritten, so that a crash midway leaves the old one whole.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write((stored.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    // A write that failed above surfaces here as false, with the old file kept.
    return file.commit();
}
