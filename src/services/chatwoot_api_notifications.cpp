// The agent's notifications of the account (mentions, assignments, new conversations) as the
// server keeps them for the web dashboard.
#include "chatwoot_api.h"

#include "models/json_values.h"

namespace {

QString notificationsPath(const QString &acc) {
    return acc + QStringLiteral("/notifications");
}

} // namespace

// Both objectOf() calls step inward: the decoded body is reduced to its "data" object, which
// supplies the list and the unread count alike.
QCoro::Task<NotificationsPage> ChatwootApi::notifications() {
    Call call = get(notificationsPath(_acc()),
                    Failure::fixed(QStringLiteral("Erro ao carregar notificações.")));
    call.deadline = deadlines().lists;
    auto pending = send(std::move(call));
    const HttpResult result = co_await pending;
    const QJsonObject data = objectOf(objectOf(decode(result)).value(QLatin1String("data")));
    NotificationsPage page;
    page.list = payloadOf(data);
    // A missing or non-integer count becomes 0 and the list is still returned. For
    // {"data":{"meta":{"unread_count":3}}} the page says 3; without "meta" it says 0.
    page.unreadCount =
        JsonValues::integer(
            data.value(QLatin1String("meta")).toObject().value(QLatin1String("unread_count")))
            .value_or(0);
    co_return page;
}

QCoro::Task<> ChatwootApi::markNotificationRead(qint64 notificationId) {
    // The id travels in the path, so id 42 gives ".../notifications/42", and the body is an empty
    // JSON object. Nothing comes back to the caller, so a page loaded earlier keeps its old
    // unreadCount.
    auto pending =
        send(withBody("PATCH", notificationsPath(_acc()) + u'/' + QString::number(notificationId),
                      QByteArrayLiteral("{}"), Accepts::AnySuccess,
                      Failure::coded(QStringLiteral("Falha ao marcar como lida ("))));
    co_await pending;
}

QCoro::Task<> ChatwootApi::markAllNotificationsRead() {
    auto pending = send(withBody("POST", notificationsPath(_acc()) + QStringLiteral("/read_all"),
                                 QByteArrayLiteral("{}"), Accepts::AnySuccess,
                                 Failure::coded(QStringLiteral("Falha ao marcar como lidas ("))));
    co_await pending;
}
