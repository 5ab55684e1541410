#include "standin_record.h"

#include "common/await_task.h"
#include "services/chatwoot_api.h"

ServerConfig standinRecord(const StandinServer &standin) {
    // Blocks until the validation has finished.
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
