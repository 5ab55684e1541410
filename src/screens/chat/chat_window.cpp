/*
 * Holds one top-level window per conversation in a shared registry and moves an existing chat
 * screen into it. The window's navigator carries a blank route with the chat on top, and when the
 * chat leaves, by release() or otherwise, the window closes itself.
 */
#include "chat_window.h"

#include "chat_screen.h"
#include "ui/navigator.h"
#include "ui/window_per_key.h"

#include <QVBoxLayout>

namespace {

// Server "a", account 3 and conversation 41 give "a|3|41", so equal conversation numbers on
// different accounts stay apart.
QString windowKey(const QString &serverId, qint64 accountId, qint64 conversationId) {
    return QStringLiteral("%1|%2|%3").arg(serverId).arg(accountId).arg(conversationId);
}

WindowPerKey<QString, ChatWindow> &openWindows() {
    static WindowPerKey<QString, ChatWindow> windows;
    return windows;
}

} // namespace

ChatWindow *ChatWindow::find(const QString &serverId, qint64 accountId, qint64 conversationId) {
    return openWindows().find(windowKey(serverId, accountId, conversationId));
}

ChatScreen *ChatWindow::chat() const {
    return m_chat;
}

void ChatWindow::closeAllOf(const QString &serverId) {
    for (ChatWindow *window : openWindows().all()) {
        // Deleted directly because close() with WA_DeleteOnClose would leave the destruction to
        // the event loop, after this call had returned.
        if (window->m_chat && window->m_chat->inputs().server.id == serverId)
            delete window;
    }
}

void ChatWindow::closeAll() {
    for (ChatWindow *window : openWindows().all())
        delete window;
}

ChatWindow *ChatWindow::adopt(ChatScreen *chat) {
    const ChatScreen::Inputs &inputs = chat->inputs();
    const QString key = windowKey(inputs.server.id, inputs.accountId, inputs.conversationId);
    return openWindows().open(key, [chat] { return new ChatWindow(chat); });
}

ChatWindow::ChatWindow(ChatScreen *chat)
    : QWidget(nullptr, Qt::Window)
    , m_navigator(new Navigator(this))
    , m_chat(chat) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("chatWindow"));
    setWindowTitle(chat->inputs().contactName);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_navigator);
    // Beneath the chat, so that the chat can leave the navigator (whose first route stays).
    m_navigator->push(new QWidget);
    m_navigator->push(chat);
    // Connected after both pushes: with the blank route alone the depth is 1, which reads here as
    // the chat having left.
    connect(m_navigator, &Navigator::changed, this, [this] {
        if (m_navigator->depth() <= 1)
            close();
    });
    resize(480, 720);
}

ChatScreen *ChatWindow::release(ChatScreen *chat) {
    if (chat != m_chat)
        return nullptr;
    return qobject_cast<ChatScreen *>(m_navigator->take(chat));
}
