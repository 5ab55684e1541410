/*
 * Keeps the secrets in a map and passes every operation through answer(), which waits and then
 * throws any simulated failure before the map is touched.
 */
#include "memory_secure_store.h"

#include "secure_store_unavailable.h"

#include <QCoroTimer>

#include <chrono>

QCoro::Task<std::optional<QString>> MemorySecureStore::read(QString key) {
    co_await answer(QStringLiteral("ler"), key, m_readTurns);
    const auto found = m_entries.constFind(key);
    if (found == m_entries.cend())
        co_return std::nullopt;
    co_return *found;
}

QCoro::Task<> MemorySecureStore::write(QString key, QString value) {
    co_await answer(QStringLiteral("gravar"), key);
    // The limit counts UTF-8 bytes, not characters: "é" takes two. A refused write keeps the old
    // entry, yet answer() has already counted it as a success.
    if (value.toUtf8().size() > m_maxEntryBytes)
        throw StorageError(QStringLiteral("Valor grande demais para \"%1\".").arg(key));
    m_entries.insert(key, value);
}

QCoro::Task<> MemorySecureStore::remove(QString key) {
    co_await answer(QStringLiteral("apagar"), key);
    m_entries.remove(key);
}

void MemorySecureStore::failNext(int count) {
    m_failuresLeft = count;
}

void MemorySecureStore::failAfter(int successes) {
    m_successesBeforeFailing = successes;
}

void MemorySecureStore::stopFailing() {
    m_failuresLeft = 0;
    // -1 turns the countdown off; 0 would make every operation fail.
    m_successesBeforeFailing = -1;
}

QCoro::Task<> MemorySecureStore::answer(const QString &action, const QString &key, int turns) {
    const QString message = QStringLiteral("Falha simulada ao %1 \"%2\".").arg(action, key);
    for (int turn = 0; turn < turns; ++turn)
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (m_unavailable)
        throw SecureStoreUnavailable(message);
    if (m_failuresLeft > 0) {
        --m_failuresLeft;
        throw StorageError(message);
    }
    // After failAfter(2) the count goes 2, 1, 0 over two operations; the third throws and leaves
    // it at 0, so later ones throw too.
    if (m_successesBeforeFailing == 0)
        throw StorageError(message);
    if (m_successesBeforeFailing > 0)
        --m_successesBeforeFailing;
}
