/*
 * Keeps one chat on a nested navigator above a permanent placeholder, so depth 1 means an empty
 * pane and anything deeper is the chat with what lies over it. A popped chat is noticed in the
 * handler of the navigator's changed signal, which clears m_chat and reports it.
 */
#include "chat_pane.h"

#include "screens/chat/chat_screen.h"
#include "theme.h"
#include "ui/navigator.h"

#include <QLabel>
#include <QVBoxLayout>

ChatPane::ChatPane(QWidget *parent)
    : QWidget(parent)
    , m_navigator(new Navigator(this, Navigator::Placement::Nested)) {
    setObjectName(QStringLiteral("chatPane"));
    auto *empty = new QLabel(tr("Escolha uma conversa da lista"), m_navigator);
    empty->setObjectName(QStringLiteral("chatPaneEmpty"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setTextFormat(Qt::PlainText);
    empty->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; }")
                             .arg(Theme::pageBackground.name(QColor::HexRgb),
                                  Theme::mutedGrey.name(QColor::HexRgb)));
    m_navigator->push(empty);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_navigator);
    connect(m_navigator, &Navigator::changed, this, [this] {
        // The chat closed itself (back, Escape, an action that ends it).
        if (m_chat && m_navigator->depth() <= 1) {
            m_chat = nullptr;
            emit chatChanged(0);
            if (!m_replacing)
                emit chatClosed();
        }
    });
}

void ChatPane::open(ChatScreen *chat) {
    // Another chat taking the place is not the pane closing.
    m_replacing = true;
    // The flag covers just this call, so changed has to arrive within it for chatClosed to be held
    // back.
    close();
    m_replacing = false;
    m_chat = chat;
    m_navigator->push(chat);
    emit chatChanged(chat->conversationId());
}

ChatScreen *ChatPane::take() {
    ChatScreen *chat = m_chat;
    if (!chat)
        return nullptr;
    // Cleared before the navigator lets go: the changed handler then finds no chat and does not
    // report a close.
    m_chat = nullptr;
    m_navigator->take(chat);
    emit chatChanged(0);
    return chat;
}

void ChatPane::close() {
    if (!m_chat)
        return;
    // Sheets over the chat go first, then the chat; the placeholder at depth 1 stays.
    while (m_navigator->depth() > 1)
        m_navigator->pop();
}
