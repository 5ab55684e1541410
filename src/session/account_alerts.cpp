/*
 * Decides for each live event whether the agent gets a desktop notification. onEvent() starts the
 * coroutine consider(), which reads the settings, asks NotifyRule for a reason, drops chats
 * already being seen and shows the texts that textsOf() builds. The object may die while the
 * settings are read, so members are touched afterwards only once it is known to be alive.
 */
#include "account_alerts.h"

#include "models/json_values.h"
#include "models/mention_text.h"
#include "open_chats.h"
#include "services/notifications.h"
#include "services/notify_rule.h"
#include "services/storage.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

// Free functions have no class context of their own, so translations are looked up under this one.
QString tr(const char *text) {
    return QCoreApplication::translate("AccountAlerts", text);
}

QString contactName(const QJsonObject &conversation) {
    const QJsonValue sender =
        conversation.value(QStringLiteral("meta")).toObject().value(QStringLiteral("sender"));
    return JsonValues::textOr(
        sender.toObject().value(QStringLiteral("name")),
        tr("Conversa #%1").arg(conversation.value(QStringLiteral("id")).toInteger()));
}

// Title and body of the notification.
std::pair<QString, QString> textsOf(NotifyRule::Reason reason, const QJsonObject &data) {
    switch (reason) {
    case NotifyRule::Reason::Mention:
        return {tr("Você foi mencionado"), contactName(data)};
    case NotifyRule::Reason::Assignment:
        return {tr("Conversa atribuída a você"), contactName(data)};
    case NotifyRule::Reason::Message:
        // A message carries its sender at the top level, not under "meta", so its texts are built
        // separately below.
        break;
    }
    const QJsonValue sender = data.value(QStringLiteral("sender"));
    return {
        JsonValues::textOr(sender.toObject().value(QStringLiteral("name")), tr("Nova mensagem")),
        MentionText::readable(
            JsonValues::textOr(data.value(QStringLiteral("content")), tr("📎 Anexo")))};
}

} // namespace

AccountAlerts::AccountAlerts(QString serverId, qint64 accountId, qint64 agentId,
                             const OpenChats *chats, QObject *parent)
    : QObject(parent)
    , m_serverId(std::move(serverId))
    , m_accountId(accountId)
    , m_agentId(agentId)
    , m_chats(chats) {}

void AccountAlerts::onEvent(const CableEvent &event) {
    // Nobody awaits the task, so consider() takes the event by value: the caller's reference may
    // be gone when it resumes.
    consider(event);
}

// What is shown belongs to the account the event came from, decided before the settings are
// read: the agent may switch account meanwhile.
QCoro::Task<> AccountAlerts::consider(CableEvent event) {
    QPointer<AccountAlerts> self(this);
    const QString serverId = m_serverId;
    const qint64 accountId = m_accountId;
    const qint64 agentId = m_agentId;
    bool enabled = true;
    NotifyChoice choice = NotifyChoice::All;
    // The reads fail separately: if only the second throws, a stored "off" already read into
    // `enabled` still silences the event.
    try {
        enabled = co_await Storage::notificationsEnabled();
        choice = co_await Storage::notifyChoice(serverId, accountId);
    } catch (const std::exception &) {
        // Unreadable preferences: the defaults, which notify.
    }
    if (!enabled || !self)
        co_return;
    const std::optional<NotifyRule::Alert> alert = NotifyRule(choice, agentId).alertFor(event);
    // Asked after the reads, so a chat the agent opened meanwhile counts as seen.
    if (!alert || m_chats->isSeen(alert->conversationId))
        co_return;
    const auto [title, body] = textsOf(alert->reason, event.data);
    if (alert->reason == NotifyRule::Reason::Message)
        emit Notifications::events()->messageNotified();
    Notifications::showMessage(title, body, {serverId, accountId, alert->conversationId});
}
