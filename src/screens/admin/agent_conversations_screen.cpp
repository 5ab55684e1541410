#include "agent_conversations_screen.h"

#include "services/chatwoot_api.h"

AgentConversationsScreen::AgentConversationsScreen(ChatwootApi *api, const ServerConfig &server,
                                                   qint64 accountId, ChatwootCable *cable,
                                                   qint64 agentId, const QString &agentName,
                                                   QWidget *parent)
    : AdminConversationsScreen(tr("Atendimentos · ") + agentName,
                               tr("Nenhum atendimento com este agente"), api, server, accountId,
                               cable, false, parent)
    , m_agentId(agentId) {
    _load();
}

QCoro::Task<QList<QJsonObject>> AgentConversationsScreen::fetch(ChatwootApi *api) {
    return api->conversationsByAgent(m_agentId);
}
