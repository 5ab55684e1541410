#pragma once

#include "common/await_task.h"
#include "models/server_config.h"
#include "services/chatwoot_api.h"
#include "standin_server.h"

// The server record an agent would save for the stand-in server: its profile read through the
// real validation, with id "1".
inline ServerConfig standinRecord(const StandinServer &standin) {
    const ProfileResult profile =
        TestAwait::await(ChatwootApi::validate(standin.baseUrl(), standin.token()));
    ServerConfig record;
    record.id = QStringLiteral("1");
    record.url = standin.baseUrl();
    record.token = standin.token();
    record.agentId = profile.agentId;
    record.pubsubToken = profile.pubsubToken;
    record.agentName = profile.name;
    record.accounts = profile.accounts;
    return record;
}
