/*
 * Opens a conversation in a top-level window with its own API client, at most one window per
 * conversation. The shared table in openWindows() maps server, account and conversation to a weak
 * pointer. A closed window is deleted, its entry then reads as null, and the next open() builds a
 * new one in the same slot.
 */
#include "chat_window.h"

#include "services/chatwoot_api.h"
#include "ui/navigator.h"

#include <QHash>
#include <QPointer>
#include <QVBoxLayout>

namespace {

QString windowKey(const QString &serverId, qint64 accountId, qint64 conversationId) {
    return QStringLiteral("%1|%2|%3").arg(serverId).arg(accountId).arg(conversationId);
}

QHash<QString, QPointer<ChatWindow>> &openWindows() {
    static QHash<QString, QPointer<ChatWindow>> windows;
    return windows;
}

} // namespace

ChatWindow *ChatWindow::find(const QString &serverId, qint64 accountId, qint64 conversationId) {
    return openWindows().value(windowKey(serverId, accountId, conversationId));
}

ChatWindow *ChatWindow::open(ChatScreen::Inputs inputs) {
    // operator[] inserts a null entry for a new key, so a conversation never opened and one whose
    // window was closed take the same path below. The key is built before `inputs` is moved from.
    QPointer<ChatWindow> &window =
        openWindows()[windowKey(inputs.server.id, inputs.accountId, inputs.conversationId)];
    if (!window) {
        window = new ChatWindow(std::move(inputs));
        window->show();
    }
    window->raise();
    window->activateWindow();
    return window;
}

ChatWindow::ChatWindow(ChatScreen::Inputs inputs)
    : QWidget(nullptr, Qt::Window)
    , m_api(std::make_unique<ChatwootApi>(inputs.server.baseUrl(), inputs.server.token,
                                          inputs.accountId))
    , m_navigator(new Navigator(this)) {
    // Were a closed window merely hidden, open() would find it and raise it without ever showing
    // it again.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("chatWindow"));
    setWindowTitle(inputs.contactName);
    inputs.api = m_api.get();
    // The opener's connection may end before this window does.
    inputs.cable = nullptr;
    m_chat = new ChatScreen(inputs);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_navigator);
    m_navigator->push(m_chat);
    resize(480, 720);
}

ChatWindow::~ChatWindow() {
    // The chat goes before the client it writes through.
    delete m_navigator;
}
