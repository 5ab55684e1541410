/*
 * Ties the shared conversation list to one agent's id, fixed at construction and used by each load
 * to build its single source.
 */
#pragma once

#include "admin_conversations_screen.h"

// The conversations assigned to one agent.
class AgentConversationsScreen : public AdminConversationsScreen {
    Q_OBJECT
public:
    AgentConversationsScreen(ChatwootApi *api, const ServerConfig &server, qint64 accountId,
                             ChatwootCable *cable, qint64 agentId, const QString &agentName,
                             QWidget *parent = nullptr);

    qint64 agentId() const { return m_agentId; }

protected:
    QList<PageLoader::Fetch> sources(ChatwootApi *api) const override;

private:
    // Set before the constructor's body runs, where the first load already reads it.
    qint64 m_agentId;
};
