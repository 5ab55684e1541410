#pragma once

#include "models/server_config.h"
#include "services/profile_result.h"
#include "standin_server.h"

// The server record an agent would save for the stand-in server, read from its profile.
inline ServerConfig standinRecord(StandinServer &standin) {
    const ProfileResult profile = ProfileResult::fromJson(standin.data().profile);
    ServerConfig record;
    record.id = QStringLiteral("bench");
    record.url = standin.baseUrl();
    record.token = standin.token();
    record.agentId = profile.agentId;
    record.pubsubToken = profile.pubsubToken;
    record.agentName = profile.name;
    record.agentEmail = profile.email;
    record.accounts = profile.accounts;
    return record;
}
