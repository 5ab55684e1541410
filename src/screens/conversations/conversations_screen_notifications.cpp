// The server's notifications of the open account: the count beside the bell, kept by the live
// events, and their list, which marks them read and opens their conversations.
#include "conversations_app_bar.h"
#include "conversations_screen.h"
#include "notifications_sheet.h"
#include "services/chatwoot_api.h"
#include "theme.h"
#include "ui/toast.h"

#include <QPointer>

QCoro::Task<> ConversationsScreen::_loadNotificationCount() {
    QPointer<ConversationsScreen> self(this);
    const qint64 accountId = m_account.id;
    try {
        auto pending = api()->notifications();
        const NotificationsPage page = co_await pending;
        if (self && accountId == m_account.id && m_appBar)
            m_appBar->setNotificationCount(page.unreadCount);
    } catch (const std::exception &) {
        // Servers without the list leave the bell without a count.
    }
}

// The events carry the new unread count; one that does not is read again.
void ConversationsScreen::_onNotificationEvent(const CableEvent &event) {
    const QJsonValue unread = event.data.value(QStringLiteral("unread_count"));
    if (unread.isDouble())
        m_appBar->setNotificationCount(unread.toInteger());
    else
        _loadNotificationCount();
}

QCoro::Task<> ConversationsScreen::_notificationsSheet() {
    QPointer<ConversationsScreen> self(this);
    ChatwootApi *client = api();
    NotificationsPage page;
    try {
        auto pending = client->notifications();
        page = co_await pending;
    } catch (const std::exception &error) {
        if (self)
            Toast::showIn(window(), QString::fromUtf8(error.what()), Theme::danger);
        co_return;
    }
    if (!self || client != api())
        co_return;
    m_appBar->setNotificationCount(page.unreadCount);
    auto choosing = NotificationsSheet::choose(navigator(), page.list);
    const std::optional<NotificationsSheet::Choice> choice = co_await choosing;
    if (!self || !choice || client != api())
        co_return;
    try {
        if (choice->markAll) {
            auto pending = client->markAllNotificationsRead();
            co_await pending;
        } else {
            auto pending = client->markNotificationRead(
                choice->notification.value(QStringLiteral("id")).toInteger());
            co_await pending;
        }
    } catch (const std::exception &error) {
        if (self)
            Toast::showIn(window(), QString::fromUtf8(error.what()), Theme::danger);
    }
    if (!self || client != api())
        co_return;
    _loadNotificationCount();
    if (choice->markAll)
        co_return;
    // The conversation's display id is in its event shape; the actor id is the record's.
    const QJsonObject actor =
        choice->notification.value(QStringLiteral("primary_actor")).toObject();
    const qint64 conversationId =
        actor.value(QStringLiteral("id"))
            .toInteger(choice->notification.value(QStringLiteral("primary_actor_id")).toInteger());
    if (conversationId > 0)
        _open(conversationId);
}
