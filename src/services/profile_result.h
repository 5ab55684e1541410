#pragma once

#include "models/chat_account.h"

#include <QJsonObject>
#include <QList>
#include <QString>

// The agent's profile as the server reports it when a token is validated.
struct ProfileResult {
    qint64 agentId = 0;
    QString pubsubToken;
    QString name;
    QString email;
    QList<ChatAccount> accounts;

    // Throws FormatError for a mistyped "id" or an account without an integer id.
    static ProfileResult fromJson(const QJsonObject &json);
};
