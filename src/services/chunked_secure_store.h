#pragma once

#include "async_mutex.h"
#include "platform/secure_store.h"

#include <memory>

// Lets values of any length live in a secure store whose entries are capped (the Windows
// Credential Store refuses more than 2560 bytes in one entry).
//
// A value of at most maxChunkBytes UTF-8 bytes is stored as it is under its key, so entries
// written before chunking existed stay readable. A longer one is cut at character boundaries
// into chunks of at most maxChunkBytes, stored under "<key>#<generation>.<index>", and the key
// holds the manifest "#ruv-chunks:<generation>:<count>" ('#' can never begin a JSON text; a
// short value that happens to begin with the prefix is chunked too, so a manifest is never
// mistaken for a value). A write stores the new generation's chunks first, then the manifest,
// then removes the previous generation's chunks: an interruption at any point leaves either
// the old value or the new one readable in full.
//
// Operations run one at a time, so a read never meets chunks that a write is removing.
class ChunkedSecureStore : public SecureStore {
public:
    static constexpr qsizetype maxChunkBytes = 2000;

    explicit ChunkedSecureStore(std::shared_ptr<SecureStore> inner);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

private:
    struct Manifest {
        qint64 generation = 0;
        qsizetype count = 0;
    };

    static std::optional<Manifest> parseManifest(const std::optional<QString> &stored);
    static QString chunkKey(const QString &key, qint64 generation, qsizetype index);
    QCoro::Task<> removeChunks(QString key, Manifest manifest);

    std::shared_ptr<SecureStore> m_inner;
    AsyncMutex m_mutex;
};
