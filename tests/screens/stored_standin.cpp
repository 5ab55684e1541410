#include "stored_standin.h"

#include "common/await_task.h"
#include "conversations_opener.h"
#include "platform/memory_preferences.h"
#include "platform/memory_secure_store.h"
#include "services/draft_store.h"
#include "services/notifications.h"
#include "services/storage.h"
#include "standin_record.h"

std::optional<ServerConfig> startStoredStandin(std::unique_ptr<StandinServer> &standin,
                                               std::unique_ptr<QTemporaryDir> &drafts) {
    standin = std::make_unique<StandinServer>();
    if (!standin->listen())
        return std::nullopt;
    // Must come before upsertServer() below, so that the record lands in memory and not in other
    // backends.
    Storage::useBackends(std::make_shared<MemorySecureStore>(),
                         std::make_shared<MemoryPreferences>());
    Notifications::useNotifier(std::make_shared<SilentNotifier>());
    drafts = std::make_unique<QTemporaryDir>();
    DraftStore::setFolder(drafts->path());
    const ServerConfig record = standinRecord(*standin);
    TestAwait::await(Storage::upsertServer(record));
    return record;
}
