#pragma once

#include "secure_store.h"

#include <QMap>

#include <limits>

// A secure store held in memory, for tests. Every operation first yields to the event loop,
// as a real store answering over IPC does, so overlapping operations really interleave.
class MemorySecureStore : public SecureStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

    // The next `count` operations throw StorageError.
    void failNext(int count = 1);
    // After `successes` more operations have succeeded, every operation throws StorageError
    // until stopFailing(); failAfter(0) makes the store fail from now on.
    void failAfter(int successes);
    void stopFailing();
    // Every operation throws SecureStoreUnavailable, as with no vault on the system, until
    // set back.
    void setUnavailable(bool unavailable) { m_unavailable = unavailable; }

    // Writes of a value longer than this (in UTF-8 bytes) throw StorageError, as the Windows
    // Credential Store does above 2560 bytes.
    void setMaxEntryBytes(qsizetype bytes) { m_maxEntryBytes = bytes; }

    // Reads answer after this many turns of the event loop, writes and removes after one; a
    // slow reader lets a test overlap a read with a write.
    void setReadTurns(int turns) { m_readTurns = turns; }

    const QMap<QString, QString> &entries() const { return m_entries; }
    void setEntry(const QString &key, const QString &value) { m_entries.insert(key, value); }

private:
    QCoro::Task<> answer(const QString &action, const QString &key, int turns = 1);

    QMap<QString, QString> m_entries;
    qsizetype m_maxEntryBytes = std::numeric_limits<qsizetype>::max();
    int m_readTurns = 1;
    int m_failuresLeft = 0;
    int m_successesBeforeFailing = -1;
    bool m_unavailable = false;
};
