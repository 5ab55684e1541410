#pragma once

#include <QHashFunctions>
#include <QMetaType>
#include <QString>

// The conversation a notification is about, with the server record and the account it came
// from: the same conversation id names other conversations in other accounts and servers.
struct NotifiedConversation {
    QString serverId;
    qint64 accountId = 0;
    qint64 conversationId = 0;

    friend bool operator==(const NotifiedConversation &, const NotifiedConversation &) = default;
};

inline size_t qHash(const NotifiedConversation &key, size_t seed = 0) noexcept {
    return qHashMulti(seed, key.serverId, key.accountId, key.conversationId);
}

Q_DECLARE_METATYPE(NotifiedConversation)
