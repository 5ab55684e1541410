#include "standin_record.h"

#include "common/await_task.h"
#include "services/chatwoot_api.h"
#include "session/outbox_file.h"

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

// What a test leaves unsent must never reach the agent's own outbox, nor be sent by another
// test that opens the same stand-in account: every test process that talks to a stand-in keeps
// its outbox in a folder of its own.
void useAPrivateOutbox() {
    static QTemporaryDir folder;
    OutboxFile::setFolder(folder.path());
}
Q_COREAPP_STARTUP_FUNCTION(useAPrivateOutbox)

} // namespace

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
