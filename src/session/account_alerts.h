#pragma once

#include "services/cable_event.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

class OpenChats;

// Turns the live events of one account into desktop notifications: the customer messages the
// agent's choice for the account asks for, mentions of the agent and conversations newly
// assigned to the agent, none of them for a chat the agent is looking at. The choice and the
// on/off setting are read for every event, so a change applies to the next one.
class AccountAlerts : public QObject {
    Q_OBJECT
public:
    AccountAlerts(QString serverId, qint64 accountId, qint64 agentId, const OpenChats *chats,
                  QObject *parent = nullptr);

    void setAgentId(qint64 agentId) { m_agentId = agentId; }
    void onEvent(const CableEvent &event);

private:
    QCoro::Task<> consider(CableEvent event);

    QString m_serverId;
    qint64 m_accountId;
    qint64 m_agentId;
    const OpenChats *m_chats;
};
