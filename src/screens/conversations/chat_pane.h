#pragma once

#include <QPointer>
#include <QWidget>

class ChatScreen;
class Navigator;

// The right side of the conversations screen when the window is wide: the open chat, with
// its sheets and dialogs over it alone, or a quiet line when none is open. Back, Escape and
// Ctrl+W close the chat and leave the pane empty.
class ChatPane : public QWidget {
    Q_OBJECT
public:
    explicit ChatPane(QWidget *parent = nullptr);

    Navigator *navigator() const { return m_navigator; }
    // The open chat; null when none is.
    ChatScreen *chat() const { return m_chat; }
    // Shows the chat in place of the one open (which closes); the pane owns it.
    void open(ChatScreen *chat);
    // Hands the open chat out whole (scroll position, typed text), to be shown elsewhere; the
    // pane is empty after. Null when none is open.
    ChatScreen *take();
    // Closes the open chat, if any.
    void close();

signals:
    // The open chat changed: its conversation, or 0 when the pane became empty.
    void chatChanged(qint64 conversationId);
    // The open chat closed and left the pane empty (it did not move elsewhere).
    void chatClosed();

private:
    Navigator *m_navigator;
    QPointer<ChatScreen> m_chat;
    bool m_replacing = false;
};
