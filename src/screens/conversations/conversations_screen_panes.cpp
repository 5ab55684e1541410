// Where a chat opened from the list goes: beside it in a wide window, over it in a narrow one.

#include "chat_pane.h"
#include "conversation_tab.h"
#include "conversations_screen.h"
#include "screens/chat/chat_screen.h"
#include "services/storage.h"
#include "ui/navigator.h"
#include "widgets/conversation_list_model.h"

#include <QEvent>
#include <QSplitter>

namespace {

// The list's share of a wide window until the agent moves the splitter.
constexpr int defaultListWidth = 380;
constexpr int minListWidth = 300;

} // namespace

ChatScreen *ConversationsScreen::openChat() const {
    return m_pane->chat() ? m_pane->chat() : m_stackedChat.data();
}

bool ConversationsScreen::event(QEvent *event) {
    // The window's width is read off the navigator, which is only known once this screen is on
    // it, and which keeps being resized while a chat covers this screen.
    if (event->type() == QEvent::ParentChange)
        watchNavigator();
    return QWidget::event(event);
}

bool ConversationsScreen::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_watched && event->type() == QEvent::Resize)
        arrange();
    return QWidget::eventFilter(watched, event);
}

void ConversationsScreen::watchNavigator() {
    Navigator *navigator = nullptr;
    for (QWidget *widget = parentWidget(); widget && !navigator; widget = widget->parentWidget())
        navigator = qobject_cast<Navigator *>(widget);
    if (navigator == m_watched || !navigator)
        return;
    if (m_watched) {
        m_watched->removeEventFilter(this);
        disconnect(m_watched, nullptr, this, nullptr);
    }
    m_watched = navigator;
    navigator->installEventFilter(this);
    connect(navigator, &Navigator::changed, this, &ConversationsScreen::arrange);
    arrange();
}

void ConversationsScreen::arrange() {
    if (!m_watched)
        return;
    const bool wide = m_watched->width() >= wideWidth;
    if (wide != m_wide) {
        m_wide = wide;
        m_pane->setVisible(wide);
        if (wide) {
            const int stored = int(m_listWidth.value_or(defaultListWidth));
            const int list = qBound(minListWidth, stored, qMax(minListWidth, width() / 2));
            m_split->setSizes({list, qMax(1, width() - list)});
        }
    }
    // A chat moves only while it or this list is what the window shows: one covered by another
    // screen waits for it to close.
    if (m_wide && m_stackedChat && m_watched->top() == m_stackedChat) {
        ChatScreen *chat = m_stackedChat;
        m_stackedChat = nullptr;
        m_watched->take(chat);
        m_pane->open(chat);
    } else if (!m_wide && m_pane->chat() && m_watched->top() == this) {
        showChat(m_pane->take());
    }
}

void ConversationsScreen::showChat(ChatScreen *chat) {
    if (m_wide) {
        m_pane->open(chat);
        return;
    }
    Navigator *navigator = this->navigator();
    if (!navigator) {
        delete chat;
        return;
    }
    m_stackedChat = chat;
    markOpen(chat->conversationId());
    const auto run = [](QPointer<ConversationsScreen> self, Navigator *navigator,
                        ChatScreen *chat) -> QCoro::Task<> {
        auto pushed = navigator->push(chat);
        co_await pushed;
        // Taken over to the pane, the chat is still open.
        if (self && self->m_stackedChat == chat) {
            self->m_stackedChat = nullptr;
            self->markOpen(0);
        }
        if (self && !self->openChat())
            self->_loadAll();
    };
    run(QPointer(this), navigator, chat);
}

QCoro::Task<> ConversationsScreen::loadListWidth() {
    QPointer<ConversationsScreen> self(this);
    auto reading = Storage::preferenceReal(QStringLiteral("conversationListWidth"));
    const std::optional<double> stored = co_await reading;
    if (!self || !stored)
        co_return;
    self->m_listWidth = *stored;
    if (self->m_wide) {
        const int list = qBound(minListWidth, int(*stored), qMax(minListWidth, self->width() / 2));
        self->m_split->setSizes({list, qMax(1, self->width() - list)});
    }
}

void ConversationsScreen::markOpen(qint64 conversationId) {
    for (ConversationTab *tab : m_tabs)
        tab->model()->setOpenId(conversationId);
}
