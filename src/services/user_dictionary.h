#pragma once

#include <QString>
#include <QStringList>

// The words the agent added to the spell check's dictionary, one per line in a UTF-8 text file
// of the agent's own (it follows a roaming profile on Windows).
class UserDictionary {
public:
    explicit UserDictionary(QString path);

    // The file in the application's data folder.
    static QString defaultPath();

    // The stored words; none when the file is absent or unreadable.
    QStringList words() const;
    // Adds the word to the file, once; false when the file could not be written.
    bool add(const QString &word);

private:
    QString m_path;
};
