#pragma once

#include "cable_event.h"
#include "notify_choice.h"

#include <optional>

// What a live event of one account asks the agent's attention for, under the agent's choice for
// that account. It does not know which chats are on screen: the caller leaves out what the
// agent is looking at.
class NotifyRule {
public:
    enum class Reason { Message, Mention, Assignment };
    struct Alert {
        Reason reason;
        qint64 conversationId;
    };

    NotifyRule(NotifyChoice choice, qint64 agentId);

    // Nothing for events that do not notify: the agent's own messages, notes, activity, messages
    // of conversations the choice leaves out, assignments the agent made.
    std::optional<Alert> alertFor(const CableEvent &event) const;

private:
    std::optional<Alert> messageAlert(const QJsonObject &message) const;
    std::optional<Alert> assignmentAlert(const QJsonObject &conversation) const;

    NotifyChoice m_choice;
    qint64 m_agentId;
};
