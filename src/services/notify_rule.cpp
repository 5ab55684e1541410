/*
 * Decides from one event, the agent's choice and the agent's id whether to alert. alertFor rules
 * out None first, then goes by the event's name: a mention alerts at once, while messages and
 * assignments pass through their own checks. Nothing is remembered between events.
 */
#include "notify_rule.h"

#include <QJsonValue>

namespace {

// The type may be the number 0 or a text. A fractional number falls back to -1, so it is not taken
// for 0.
bool isIncoming(const QJsonValue &messageType) {
    return (messageType.isDouble() && messageType.toInteger(-1) == 0) ||
           messageType.toString() == QLatin1String("incoming");
}

// A null or absent assignee is an unassigned conversation; 0 stands for it.
qint64 idOf(const QJsonValue &value) {
    // The assignee may come as a whole object or as a bare id.
    if (value.isObject())
        return value.toObject().value(QStringLiteral("id")).toInteger(0);
    return value.toInteger(0);
}

} // namespace

NotifyRule::NotifyRule(NotifyChoice choice, qint64 agentId)
    : m_choice(choice)
    , m_agentId(agentId) {}

std::optional<NotifyRule::Alert> NotifyRule::alertFor(const CableEvent &event) const {
    if (m_choice == NotifyChoice::None)
        return std::nullopt;
    if (event.name == QLatin1String("message.created"))
        return messageAlert(event.data);
    if (event.name == QLatin1String("conversation.mentioned"))
        return Alert{Reason::Mention, event.data.value(QStringLiteral("id")).toInteger()};
    if (event.name == QLatin1String("assignee.changed"))
        return assignmentAlert(event.data);
    return std::nullopt;
}

std::optional<NotifyRule::Alert> NotifyRule::messageAlert(const QJsonObject &message) const {
    if (!isIncoming(message.value(QStringLiteral("message_type"))) ||
        message.value(QStringLiteral("private")) == QJsonValue(true))
        return std::nullopt;
    const qint64 assignee = idOf(message.value(QStringLiteral("conversation"))
                                     .toObject()
                                     .value(QStringLiteral("assignee_id")));
    // Without the test for 0, an agent id of 0 would match every unassigned conversation.
    const bool mine = assignee != 0 && assignee == m_agentId;
    // For agent 7, MineAndUnassigned lets assignees 7 and 0 through but not 9; MineOnly lets only
    // 7 through.
    const bool wanted = m_choice == NotifyChoice::All ||
                        (m_choice == NotifyChoice::MineAndUnassigned && (mine || assignee == 0)) ||
                        (m_choice == NotifyChoice::MineOnly && mine);
    if (!wanted)
        return std::nullopt;
    return Alert{Reason::Message, message.value(QStringLiteral("conversation_id")).toInteger()};
}

// The event carries the conversation as it is now; an assignment the agent made (taking a
// conversation) is already known to the agent.
std::optional<NotifyRule::Alert>
NotifyRule::assignmentAlert(const QJsonObject &conversation) const {
    const QJsonObject meta = conversation.value(QStringLiteral("meta")).toObject();
    // An agent id of 0 would equal a missing assignee, so it is ruled out first.
    if (m_agentId == 0 || idOf(meta.value(QStringLiteral("assignee"))) != m_agentId ||
        idOf(conversation.value(QStringLiteral("performer"))) == m_agentId)
        return std::nullopt;
    return Alert{Reason::Assignment, conversation.value(QStringLiteral("id")).toInteger()};
}
