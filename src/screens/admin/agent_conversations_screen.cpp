/*
 * Narrows the shared conversation list to one agent: the base class gets the title and empty text,
 * and sources() gives it a single source built from the agent's id.
 */
#include "agent_conversations_screen.h"

#include "screens/common/list_sources.h"

AgentConversationsScreen::AgentConversationsScreen(ChatwootApi *api, const ServerConfig &server,
                                                   qint64 accountId, ChatwootCable *cable,
                                                   qint64 agentId, const QString &agentName,
                                                   QWidget *parent)
    : AdminConversationsScreen(tr("Atendimentos · ") + agentName,
                               tr("Nenhum atendimento com este agente"), api, server, accountId,
                               cable, false, parent)
    , m_agentId(agentId) {
    // Must stay in this constructor's body: _load() calls sources(), which needs m_agentId set.
    _load();
}

QList<PageLoader::Fetch> AgentConversationsScreen::sources(ChatwootApi *api) const {
    return {ListSources::conversationsByAgent(api, m_agentId)};
}
