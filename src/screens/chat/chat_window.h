#pragma once

#include "chat_screen.h"

#include <QWidget>

#include <memory>

class ChatwootApi;
class Navigator;

// A chat in a window of its own, beside the main one: live over its own connection, with its
// own composer, sheets and dialogs. Any number may be open, one per conversation: asking for
// a conversation already out brings its window forward. Ctrl+W or the back arrow closes it
// (the chat's own bindings).
class ChatWindow : public QWidget {
    Q_OBJECT
public:
    // Opens (or raises) the window of the conversation the inputs name. It keeps a client of
    // its own for the server, so it outlives the screen that opened it.
    static ChatWindow *open(ChatScreen::Inputs inputs);
    // The open window of a conversation; null when there is none.
    static ChatWindow *find(const QString &serverId, qint64 accountId, qint64 conversationId);

    ~ChatWindow() override;

    ChatScreen *chat() const { return m_chat; }
    Navigator *navigator() const { return m_navigator; }

private:
    explicit ChatWindow(ChatScreen::Inputs inputs);

    std::unique_ptr<ChatwootApi> m_api;
    Navigator *m_navigator;
    ChatScreen *m_chat;
};
