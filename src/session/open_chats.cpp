/*
 * Tracks one chat object per conversation with a flag for whether it is shown, and relays requests
 * to open a chat or send it home. Entries hold the chat weakly and do not own it.
 */
#include "open_chats.h"

#include <QMetaMethod>

void OpenChats::add(qint64 conversationId, QObject *chat) {
    // Replaces an earlier chat's entry, and the new one starts as not seen.
    m_chats.insert(conversationId, Entry{chat, false});
    connect(chat, &QObject::destroyed, this,
            [this, conversationId, chat] { remove(conversationId, chat); });
}

void OpenChats::remove(qint64 conversationId, const QObject *chat) {
    // By the time destroyed() is emitted the QPointer is already null, so a null chat counts as a
    // match too. The raw pointer is only compared, not dereferenced.
    const auto it = m_chats.constFind(conversationId);
    // A newer chat of the same conversation stays.
    if (it != m_chats.cend() && (it->chat == chat || !it->chat))
        m_chats.erase(it);
}

QObject *OpenChats::find(qint64 conversationId) const {
    return m_chats.value(conversationId).chat;
}

QList<QObject *> OpenChats::all() const {
    QList<QObject *> chats;
    for (const Entry &entry : m_chats)
        if (entry.chat)
            chats.append(entry.chat);
    return chats;
}

void OpenChats::setSeen(qint64 conversationId, bool seen) {
    const auto it = m_chats.find(conversationId);
    if (it == m_chats.end() || it->seen == seen)
        return;
    it->seen = seen;
    emit seenChanged(conversationId, seen);
}

bool OpenChats::isSeen(qint64 conversationId) const {
    const Entry entry = m_chats.value(conversationId);
    return entry.chat && entry.seen;
}

bool OpenChats::requestOpen(qint64 conversationId) {
    // The result tells whether anything is connected to the signal, not whether the conversation
    // was opened.
    if (!isSignalConnected(QMetaMethod::fromSignal(&OpenChats::openRequested)))
        return false;
    emit openRequested(conversationId);
    return true;
}

bool OpenChats::sendHome(QObject *chat) {
    if (!isSignalConnected(QMetaMethod::fromSignal(&OpenChats::homeRequested)))
        return false;
    emit homeRequested(chat);
    return true;
}
