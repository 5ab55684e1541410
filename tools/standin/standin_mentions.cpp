/*
 * Finds the agents mentioned in a private note and records a notification when the signed-in agent
 * is one of them. The message text is scanned for mention links, teams are expanded to their
 * members, and the resulting ids are checked against the account's agents. The notification and
 * the cable event carry the same conversation snapshot. Message creation calls notify after the
 * message is stored, so the notification holds the stored form.
 */
#include "standin_mentions.h"

#include "standin_data.h"
#include "standin_shapes.h"

#include <QRegularExpression>

namespace StandinMentions {

QList<qint64> mentionedAgents(const StandinAccount &account, const QJsonObject &message) {
    if (!message["private"].toBool())
        return {};
    static const QRegularExpression mention(QStringLiteral(R"(\(mention://(user|team)/(\d+)/)"));
    QList<qint64> ids;
    // Both direct and team mentions pass through here, so an agent named directly and again
    // through a team is listed once, at the first place.
    auto add = [&](qint64 id) {
        const bool agent =
            std::any_of(account.agents.cbegin(), account.agents.cend(),
                        [id](const QJsonObject &a) { return a["id"].toInteger() == id; });
        if (agent && !ids.contains(id))
            ids.append(id);
    };
    auto matches = mention.globalMatch(message["content"].toString());
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const qint64 id = match.captured(2).toLongLong();
        // An unknown team yields an empty member list and so adds nobody.
        if (match.captured(1) == u"user")
            add(id);
        else
            for (const qint64 member : account.teamMembers.value(id))
                add(member);
    }
    return ids;
}

void notify(StandinData &data, StandinAccount &account, qint64 conversationId,
            const QJsonObject &message, qint64 signedIn) {
    if (!mentionedAgents(account, message).contains(signedIn))
        return;
    const QJsonObject *conversation = account.conversation(conversationId);
    if (!conversation)
        return;
    const QString author = message["sender"]["name"].toString();
    const QJsonObject cable = data.cableConversation(account, *conversation);
    // The new id is one above the highest in this account: with 3 and 7 kept it is 8, and with
    // none it is 1.
    qint64 id = 1;
    for (const QJsonObject &existing : std::as_const(account.notifications))
        id = std::max(id, existing["id"].toInteger() + 1);
    account.notifications.append({
        {"id", id},
        {"notification_type", "conversation_mention"},
        {"push_message_title", QStringLiteral("%1 mencionou você").arg(author)},
        {"primary_actor_type", "Conversation"},
        {"primary_actor_id", conversationId},
        {"primary_actor", cable},
        {"secondary_actor", message},
        {"read_at", QJsonValue()},
        {"created_at", StandinData::now()},
    });
    data.emitEvent(account.id, QStringLiteral("conversation.mentioned"), cable);
}

} // namespace StandinMentions
