#include "message_store.h"

#include <algorithm>

void MessageStore::replace(QList<ChatMessage> messages, bool hasOlder) {
    emit aboutToReset();
    // Shared with the caller's list until either changes: a page the caller lets go leaves
    // the store its only owner, and a live message then costs no copy of the conversation.
    m_messages = std::move(messages);
    m_hasOlder = hasOlder;
    m_contiguousUpTo = m_messages.isEmpty() ? 0 : m_messages.constLast().id;
    emit wasReset();
}

void MessageStore::takeNewest(const QList<ChatMessage> &page, bool full) {
    if (page.isEmpty()) {
        // The conversation has nothing the timeline shows; what came live since stays.
        if (m_messages.isEmpty())
            replace({}, false);
        return;
    }
    if (m_messages.isEmpty() || page.constFirst().id > m_contiguousUpTo) {
        // A gap may lie between the page and what is held: the page takes its place, and the
        // older pages are read again as the agent scrolls. Live messages newer than the page
        // were sent after it was read and stay.
        QList<ChatMessage> kept = page;
        const qint64 newest = page.constLast().id;
        for (qsizetype row = lowerBound(newest + 1); row < m_messages.size(); ++row)
            kept.append(m_messages.at(row));
        replace(std::move(kept), full);
        m_contiguousUpTo = newest;
        return;
    }
    for (const ChatMessage &message : page)
        merge(message, true);
    m_contiguousUpTo = std::max(m_contiguousUpTo, page.constLast().id);
}

bool MessageStore::takeOlder(qint64 before, const QList<ChatMessage> &page, bool full) {
    if (m_messages.isEmpty() || before != oldestId())
        return false;
    QList<ChatMessage> older;
    older.reserve(page.size());
    for (const ChatMessage &message : page)
        if (message.id < before)
            older.append(message);
    insertRun(0, older);
    m_hasOlder = full;
    return true;
}

bool MessageStore::takeLive(const ChatMessage &message) {
    if (!message.echoId.isEmpty())
        dropPending(message.echoId);
    return merge(message, false);
}

const ChatMessage &MessageStore::row(int row) const {
    return row < m_messages.size() ? m_messages.at(row) : m_pending.at(row - m_messages.size());
}

void MessageStore::showPending(const ChatMessage &message) {
    for (qsizetype i = 0; i < m_pending.size(); ++i) {
        if (m_pending.at(i).echoId == message.echoId) {
            m_pending[i] = message;
            emit changed(int(m_messages.size() + i));
            return;
        }
    }
    const int at = rowCount();
    emit aboutToInsert(at, at);
    m_pending.append(message);
    emit inserted();
}

bool MessageStore::dropPending(const QString &echoId) {
    for (qsizetype i = 0; i < m_pending.size(); ++i) {
        if (m_pending.at(i).echoId == echoId) {
            const int at = int(m_messages.size() + i);
            emit aboutToRemove(at, at);
            m_pending.removeAt(i);
            emit removed();
            return true;
        }
    }
    return false;
}

bool MessageStore::takeUpdate(const ChatMessage &message) {
    const qsizetype row = lowerBound(message.id);
    if (row == m_messages.size() || m_messages.at(row).id != message.id)
        return false;
    m_messages[row] = message;
    emit changed(int(row));
    return true;
}

qsizetype MessageStore::lowerBound(qint64 id) const {
    const auto found =
        std::lower_bound(m_messages.cbegin(), m_messages.cend(), id,
                         [](const ChatMessage &held, qint64 wanted) { return held.id < wanted; });
    return found - m_messages.cbegin();
}

bool MessageStore::merge(const ChatMessage &message, bool update) {
    const qsizetype row = lowerBound(message.id);
    if (row < m_messages.size() && m_messages.at(row).id == message.id) {
        if (update && !(m_messages.at(row) == message)) {
            m_messages[row] = message;
            emit changed(int(row));
        }
        return false;
    }
    insertRun(row, {message});
    return true;
}

void MessageStore::insertRun(qsizetype at, const QList<ChatMessage> &run) {
    if (run.isEmpty())
        return;
    emit aboutToInsert(int(at), int(at + run.size()) - 1);
    if (at == 0) {
        // One by one at the front: a list that grows there keeps spare room there, so most
        // older pages cost their own length and only a growth of the block moves the rest.
        for (auto it = run.crbegin(); it != run.crend(); ++it)
            m_messages.prepend(*it);
    } else {
        for (qsizetype i = 0; i < run.size(); ++i)
            m_messages.insert(at + i, run.at(i));
    }
    emit inserted();
}
