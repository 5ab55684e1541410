#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

// The chats open in one account, one per conversation whatever window shows it, and which of
// them the agent can see right now. A chat that is open but hidden (behind another screen, in
// a minimised window) is not seen: its messages are notified, and it is marked read when it
// shows again.
class OpenChats : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Registers the chat of a conversation; it drops out when it is destroyed or removed.
    void add(qint64 conversationId, QObject *chat);
    void remove(qint64 conversationId, const QObject *chat);
    // The open chat of the conversation; null when none is.
    QObject *find(qint64 conversationId) const;
    // Every open chat.
    QList<QObject *> all() const;

    void setSeen(qint64 conversationId, bool seen);
    // The conversation's chat is open and shown.
    bool isSeen(qint64 conversationId) const;

    // A chat in a window of its own asks to go back beside (or over) the account's list. False
    // when no list of the account is there to take it (the main window shows another account).
    bool sendHome(QObject *chat);
    // Asks the account's list to open the conversation where it opens its chats. False when no
    // list of the account is there.
    bool requestOpen(qint64 conversationId);

signals:
    void homeRequested(QObject *chat);
    void openRequested(qint64 conversationId);
    // The conversation's chat became visible (true) or stopped being so.
    void seenChanged(qint64 conversationId, bool seen);

private:
    struct Entry {
        QPointer<QObject> chat;
        bool seen = false;
    };
    QHash<qint64, Entry> m_chats;
};
