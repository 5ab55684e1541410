#pragma once

#include <QJsonObject>
#include <QList>

#include <optional>

// One page of a conversation's history, oldest first, as the server sent it: notes, activity
// lines and messages with nothing to show included.
struct MessagesPage {
    // The server's page of older history holds this many messages; a shorter one is the first.
    static constexpr int rawPageSize = 20;

    QList<QJsonObject> list;
    // Whether the channel takes a reply now (a WhatsApp conversation whose customer last wrote
    // too long ago takes only templates); nullopt when the server does not say.
    std::optional<bool> canReply;

    // Whether older messages may exist before this page.
    bool olderMayExist() const { return list.size() >= rawPageSize; }
    // The oldest message's id: where the next older page starts, whatever the screen shows.
    std::optional<qint64> oldestId() const {
        std::optional<qint64> oldest;
        for (const QJsonObject &message : list) {
            const qint64 id = message.value(QLatin1String("id")).toInteger();
            if (id > 0 && (!oldest || id < *oldest))
                oldest = id;
        }
        return oldest;
    }
};
