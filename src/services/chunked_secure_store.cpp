/*
 * Fits long values into a store with a size cap per entry by spreading them over several entries
 * and putting an index under the key itself. Reading starts at the key: parseManifest() tells an
 * index from a plain value, and the chunks it names are joined in order. Writing and removing
 * parse the old entry first, because the index tells which chunks to delete. Each public operation
 * holds the lock across its awaits until it ends.
 */
#include "chunked_secure_store.h"

#include "platform/storage_error.h"

#include <QRegularExpression>

namespace {

const QString manifestPrefix = QStringLiteral("#ruv-chunks:");

// Pieces of at most maxBytes that never cut through a multi-byte character.
QList<QByteArray> splitUtf8(const QByteArray &text, qsizetype maxBytes) {
    QList<QByteArray> pieces;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = std::min(start + maxBytes, text.size());
        // With maxBytes 2000 and a three-byte character at offsets 1999 to 2001, end steps from
        // 2000 back to 1999 and the whole character opens the next piece. maxBytes must be at
        // least 4, the longest UTF-8 character, or end could fall back to start and the loop would
        // not advance.
        while (end < text.size() && (uchar(text[end]) & 0xC0) == 0x80)
            --end; // a continuation byte (10xxxxxx): the character began before it
        pieces.append(text.mid(start, end - start));
        start = end;
    }
    return pieces;
}

} // namespace

ChunkedSecureStore::ChunkedSecureStore(std::shared_ptr<SecureStore> inner)
    : m_inner(std::move(inner)) {}

QCoro::Task<std::optional<QString>> ChunkedSecureStore::read(QString key) {
    const auto guard = co_await m_mutex.lock();
    std::optional<QString> stored = co_await m_inner->read(key);
    const std::optional<Manifest> manifest = parseManifest(stored);
    if (!manifest) {
        // write() chunks a value with this prefix, so an entry that has it and does not parse is a
        // damaged index, not a value to return.
        if (stored && stored->startsWith(manifestPrefix))
            throw StorageError(QStringLiteral("Índice ilegível em \"%1\".").arg(key));
        co_return stored;
    }
    QString value;
    for (qsizetype index = 0; index < manifest->count; ++index) {
        const auto chunk = co_await m_inner->read(chunkKey(key, manifest->generation, index));
        if (!chunk)
            throw StorageError(QStringLiteral("Falta uma parte de \"%1\".").arg(key));
        value += *chunk;
    }
    co_return value;
}

QCoro::Task<> ChunkedSecureStore::write(QString key, QString value) {
    const auto guard = co_await m_mutex.lock();
    const std::optional<Manifest> previous = parseManifest(co_await m_inner->read(key));
    const QByteArray utf8 = value.toUtf8();
    if (utf8.size() <= maxChunkBytes && !value.startsWith(manifestPrefix)) {
        co_await m_inner->write(key, value);
    } else {
        // A new number keeps the new chunks off those the current index names: with generation 4
        // stored, this write uses 5, and 4 stays whole until the index changes.
        const qint64 generation = previous ? previous->generation + 1 : 1;
        const QList<QByteArray> chunks = splitUtf8(utf8, maxChunkBytes);
        for (qsizetype index = 0; index < chunks.size(); ++index)
            co_await m_inner->write(chunkKey(key, generation, index),
                                    QString::fromUtf8(chunks[index]));
        co_await m_inner->write(
            key, manifestPrefix + QStringLiteral("%1:%2").arg(generation).arg(chunks.size()));
    }
    if (previous)
        co_await removeChunks(key, *previous);
}

QCoro::Task<> ChunkedSecureStore::remove(QString key) {
    const auto guard = co_await m_mutex.lock();
    const std::optional<Manifest> manifest = parseManifest(co_await m_inner->read(key));
    // The manifest goes first: an interruption then leaves unreferenced chunks, never a
    // manifest pointing at missing ones.
    co_await m_inner->remove(key);
    if (manifest)
        co_await removeChunks(key, *manifest);
}

std::optional<ChunkedSecureStore::Manifest>
ChunkedSecureStore::parseManifest(const std::optional<QString> &stored) {
    static const QRegularExpression form(QStringLiteral("^%1(\\d{1,18}):(\\d{1,9})$")
                                             .arg(QRegularExpression::escape(manifestPrefix)));
    if (!stored)
        return std::nullopt;
    const QRegularExpressionMatch match = form.match(*stored);
    if (!match.hasMatch())
        return std::nullopt;
    return Manifest{match.captured(1).toLongLong(), match.captured(2).toLongLong()};
}

QString ChunkedSecureStore::chunkKey(const QString &key, qint64 generation, qsizetype index) {
    return QStringLiteral("%1#%2.%3").arg(key).arg(generation).arg(index);
}

// Takes no lock: write() and remove() call it while holding theirs.
QCoro::Task<> ChunkedSecureStore::removeChunks(QString key, Manifest manifest) {
    for (qsizetype index = 0; index < manifest.count; ++index)
        co_await m_inner->remove(chunkKey(key, manifest.generation, index));
}
