/*
 * Shows the server's notifications as rows of a bottom sheet and turns the row pressed into a
 * choice. Row 0 is the mark-all action and the notifications follow in the order given, so a row's
 * index is one more than the notification's place in the list.
 */
#include "notifications_sheet.h"

#include "models/json_values.h"
#include "ui/sheet_menu.h"

#include <QCoreApplication>

namespace NotificationsSheet {

namespace {

QString tr(const char *text) {
    return QCoreApplication::translate("NotificationsSheet", text);
}

QString iconOf(const QJsonObject &notification) {
    const QString type = notification.value(QStringLiteral("notification_type")).toString();
    if (type == QLatin1String("conversation_mention"))
        return QStringLiteral("alternate_email");
    if (type == QLatin1String("conversation_assignment"))
        return QStringLiteral("assignment_ind");
    if (type.startsWith(QLatin1String("sla_")))
        return QStringLiteral("timer");
    return QStringLiteral("forum");
}

} // namespace

// An empty title gives way to "Conversa #" with the primary actor's id, which reads as 0 when that
// id is absent.
QString lineOf(const QJsonObject &notification) {
    const QString title =
        JsonValues::textOr(notification.value(QStringLiteral("push_message_title")), QString());
    const QString text =
        title.isEmpty()
            ? tr("Conversa #%1")
                  .arg(notification.value(QStringLiteral("primary_actor_id")).toInteger())
            : title;
    // An absent key gives undefined rather than null, and both count as unread.
    const bool unread = notification.value(QStringLiteral("read_at")).isNull() ||
                        notification.value(QStringLiteral("read_at")).isUndefined();
    return unread ? QStringLiteral("• ") + text : text;
}

QCoro::Task<std::optional<Choice>> choose(Navigator *navigator, QList<QJsonObject> notifications) {
    QList<SheetOption> lines{{QStringLiteral("done_all"), tr("Marcar todas como lidas")}};
    for (const QJsonObject &notification : std::as_const(notifications))
        lines.append({iconOf(notification), lineOf(notification)});
    auto pending = SheetMenu::choose(navigator, tr("Notificações"), lines);
    const std::optional<int> chosen = co_await pending;
    // With 3 notifications the valid rows are 0 to 3: row 3 is the notification at index 2, and 4
    // is refused.
    if (!chosen || *chosen < 0 || *chosen > notifications.size())
        co_return std::nullopt;
    if (*chosen == 0)
        co_return Choice{true, {}};
    co_return Choice{false, notifications.at(*chosen - 1)};
}

} // namespace NotificationsSheet
