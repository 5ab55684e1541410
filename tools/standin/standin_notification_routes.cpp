// The agent's notifications in an account (mentions, assignments, new conversations), as the
// server keeps them per user: newest first, read by a PATCH, all read at once.
#include "standin_data.h"
#include "standin_router.h"
#include "standin_routes.h"

#include <QJsonArray>

namespace {

qint64 unreadCount(const QList<QJsonObject> &notifications) {
    // Unread means an explicit null: isNull() is false for a missing key, so each notification has
    // to be stored with "read_at" present.
    return std::count_if(notifications.cbegin(), notifications.cend(),
                         [](const QJsonObject &item) { return item["read_at"].isNull(); });
}

StandinReply listNotifications(StandinCall &call) {
    const QList<QJsonObject> &notifications = call.account->notifications;
    QJsonArray payload;
    // New notifications are appended, so walking backwards gives the newest first.
    for (auto it = notifications.crbegin(); it != notifications.crend(); ++it)
        payload.append(*it);
    // Everything is sent as a single page, whatever page the query asks for, and both counts cover
    // the whole list.
    const QJsonObject meta{{"unread_count", unreadCount(notifications)},
                           {"count", notifications.size()},
                           {"current_page", 1}};
    return StandinReply::json(
        QJsonObject{{"data", QJsonObject{{"meta", meta}, {"payload", payload}}}});
}

StandinReply markRead(StandinCall &call) {
    for (QJsonObject &item : call.account->notifications) {
        if (item["id"].toInteger() != call.id(1))
            continue;
        // Changes the stored object through the reference. Marking a read notification again moves
        // its time forward.
        item["read_at"] = StandinData::now();
        return StandinReply::json(item);
    }
    return StandinReply::notFound();
}

StandinReply markAllRead(StandinCall &call) {
    // Notifications already read keep their earlier time, unlike in markRead.
    for (QJsonObject &item : call.account->notifications)
        if (item["read_at"].isNull())
            item["read_at"] = StandinData::now();
    return StandinReply::empty();
}

} // namespace

void addNotificationRoutes(StandinRouter &router) {
    router.addAccountRoute("GET", "/notifications", listNotifications);
    router.addAccountRoute("PATCH", "/notifications/<id>", markRead);
    router.addAccountRoute("POST", "/notifications/read_all", markAllRead);
}
