#pragma once

#include "chat_account.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// A registered Chatwoot server as the agent saved it. Its identity is `id` alone.
struct ServerConfig {
    QString id;
    QString url;
    QString token;
    qint64 agentId = 0;
    QString pubsubToken;
    QString agentName;
    QString agentEmail;
    QList<ChatAccount> accounts;

    // Address of every request: the typed url trimmed, "https://" added when it does not start
    // with "http", and one trailing "/" removed.
    QString baseUrl() const;
    // The same rule for any typed address.
    static QString normalizedAddress(const QString &typed);
    // The server's name on screen: baseUrl without scheme and path; a port stays.
    QString host() const;
    // The live event address: baseUrl with "http" turned into "ws", followed by "/cable".
    QString cableUrl() const;

    // Compact JSON text with the keys in the stored order: id, url, token, agentId,
    // pubsubToken, agentName, agentEmail, accounts.
    QByteArray toJson() const;
    // Throws FormatError when the object breaks the reading rules.
    static ServerConfig fromJson(const QJsonObject &json);

    friend bool operator==(const ServerConfig &, const ServerConfig &) = default;
};
