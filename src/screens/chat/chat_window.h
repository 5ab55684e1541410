#pragma once

#include <QPointer>
#include <QWidget>

class ChatScreen;
class Navigator;

// A chat in a window of its own, beside the main one, with its own sheets and dialogs. The
// chat is the same object that was in the main window, moved whole (typed text, mode, loaded
// pages, scroll place, a recording or a send under way); it keeps using its account's client
// and connection. Any number may be open, one per conversation. Ctrl+W or the back arrow
// closes it (the chat's own bindings); so does the chat leaving it.
class ChatWindow : public QWidget {
    Q_OBJECT
public:
    // Shows a chat taken off the navigator it was on, in a new window, raised.
    static ChatWindow *adopt(ChatScreen *chat);
    // The open window of a conversation; null when there is none.
    static ChatWindow *find(const QString &serverId, qint64 accountId, qint64 conversationId);
    // Closes every window of the server's accounts at once, their drafts written as they go:
    // nothing of the server is left to work with its token or write a draft after this.
    static void closeAllOf(const QString &serverId);
    // Closes every window at once, drafts written.
    static void closeAll();

    ChatScreen *chat() const;
    Navigator *navigator() const { return m_navigator; }
    // Hands the chat out whole, to be shown in the main window; this window then closes. Null
    // when it is not this window's.
    ChatScreen *release(ChatScreen *chat);

private:
    explicit ChatWindow(ChatScreen *chat);

    Navigator *m_navigator;
    QPointer<ChatScreen> m_chat;
};
