#pragma once

#include <QJsonObject>
#include <QList>

// The agent's notifications of one account as the server lists them, newest first, with how
// many are unread in all.
struct NotificationsPage {
    QList<QJsonObject> list;
    qint64 unreadCount = 0;
};
