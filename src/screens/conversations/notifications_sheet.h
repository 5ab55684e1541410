#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QList>

#include <optional>

class Navigator;

namespace NotificationsSheet {

// What the agent chose in the list of the server's notifications.
struct Choice {
    bool markAll = false;
    QJsonObject notification; // the one pressed, when not markAll
};

// A bottom sheet titled "Notificações": "Marcar todas como lidas" first, then one line per
// notification, newest first, unread ones marked "• ". Nothing when dismissed.
QCoro::Task<std::optional<Choice>> choose(Navigator *navigator, QList<QJsonObject> notifications);

// The line of one notification: the server's own sentence, or what it is about.
QString lineOf(const QJsonObject &notification);

} // namespace NotificationsSheet
