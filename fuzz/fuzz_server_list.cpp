// The stored server list as the next start reads it back. The bytes up to the first NUL are
// the value under the list's key; each further NUL-separated piece is stored as the next chunk
// of generation 1, so that a chunk manifest in the value has parts to join.
#include "await_task.h"
#include "models/app_error.h"
#include "models/server_config.h"
#include "platform/memory_preferences.h"
#include "platform/memory_secure_store.h"
#include "platform/storage_error.h"
#include "services/storage.h"

#include <QCoreApplication>
#include <QJsonDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QList<QByteArray> pieces =
        QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)).split('\0');
    auto store = std::make_shared<MemorySecureStore>();
    store->setEntry(QStringLiteral("ruv_servers"), QString::fromUtf8(pieces.first()));
    for (qsizetype index = 1; index < pieces.size(); ++index)
        store->setEntry(QStringLiteral("ruv_servers#1.%1").arg(index - 1),
                        QString::fromUtf8(pieces[index]));
    Storage::useBackends(store, std::make_shared<MemoryPreferences>());

    QList<ServerConfig> servers;
    try {
        servers = TestAwait::await(Storage::loadServers());
    } catch (const StorageError &) {
        return 0; // an unreadable chunk manifest is reported, not guessed at
    }
    // What was read must survive being written and read again unchanged.
    for (const ServerConfig &server : servers) {
        const ServerConfig again =
            ServerConfig::fromJson(QJsonDocument::fromJson(server.toJson()).object());
        if (!(again == server))
            std::abort();
    }
    return 0;
}
