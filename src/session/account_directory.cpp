/*
 * Fetches the agents and then the teams in one coroutine, which load() starts only when none is
 * running; the results wait in locals until both requests have ended, and loaded() is emitted
 * after success and failure alike.
 */
#include "account_directory.h"

#include "services/chatwoot_api.h"

#include <exception>

AccountDirectory::AccountDirectory(ChatwootApi *api, QObject *parent)
    : QObject(parent)
    , m_api(api) {}

void AccountDirectory::load() {
    if (m_loaded || m_loading || !m_api)
        return;
    read();
}

QCoro::Task<> AccountDirectory::read() {
    QPointer<AccountDirectory> self(this);
    QPointer<ChatwootApi> api = m_api;
    m_loading = true;
    QList<QJsonObject> agents;
    QList<QJsonObject> teams;
    bool agentsRead = false;
    try {
        auto pending = api->agents();
        agents = co_await pending;
        agentsRead = true;
        if (self && api) {
            auto pendingTeams = api->teams();
            teams = co_await pendingTeams;
        }
    } catch (const std::exception &) {
        // Without agents there is nothing to offer, and the next note tries again; without
        // teams the agents still are offered.
    }
    if (!self)
        co_return;
    m_loading = false;
    // A failed teams read also gets here: the agents are kept with an empty team list, and
    // m_loaded stops later reads.
    if (agentsRead) {
        m_agents = std::move(agents);
        m_teams = std::move(teams);
        m_loaded = true;
    }
    emit loaded();
}
