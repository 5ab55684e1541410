#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

// One account of the agent on a server, as the profile reply and the stored records carry it.
struct ChatAccount {
    qint64 id = 0;
    QString name;
    QString role;

    // The agent manages the account; an empty role counts as administrator too.
    bool isAdministrator() const;

    // Compact JSON text with the keys in order: id, name, role.
    QByteArray toJson() const;
    // Throws FormatError when "id" is not an integer.
    static ChatAccount fromJson(const QJsonObject &json);
    // An array of account objects; absent or null gives an empty list. Throws FormatError.
    static QList<ChatAccount> listFromJson(const QJsonValue &value);

    friend bool operator==(const ChatAccount &, const ChatAccount &) = default;
};
