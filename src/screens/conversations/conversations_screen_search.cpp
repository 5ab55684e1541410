// The search of the list on the server, and opening what it found.
#include "conversations_screen.h"

#include "conversations_app_bar.h"
#include "screens/chat/chat_find_bar.h"
#include "screens/chat/chat_screen.h"
#include "screens/chat/timeline_seek.h"
#include "screens/contacts/contact_screen.h"
#include "server_search_panel.h"
#include "session/open_chats.h"

#include <QBoxLayout>

void ConversationsScreen::bindServerSearch(QBoxLayout *listSide) {
    // The panel gets a function, not a pointer, so each call looks up the API of that moment, or
    // null without a session.
    m_serverSearch =
        new ServerSearchPanel([this] { return m_session ? api() : nullptr; }, m_listSide);
    listSide->addWidget(m_serverSearch, 1);
    // Qt runs slots in the order they were connected: the panel takes the new query first, and the
    // button's visibility is then worked out from the panel.
    connect(m_appBar, &ConversationsAppBar::searchTextChanged, m_serverSearch,
            &ServerSearchPanel::setQuery);
    // The floating button would cover the server's results.
    connect(m_appBar, &ConversationsAppBar::searchTextChanged, this,
            [this] { showNewConversationButton(); });
    connect(m_serverSearch, &ServerSearchPanel::conversationChosen, this,
            [this](qint64 conversationId, qint64 messageId) {
                openAt(conversationId, messageId, m_serverSearch->shownQuery());
            });
    connect(m_serverSearch, &ServerSearchPanel::contactChosen, this, [this](qint64 contactId) {
        _go(new ContactScreen(api(), contactId, m_server, m_account.id, sharedCable(), true), {});
    });
}

// isHidden() reads the panel's own flag, whereas isVisible() is also false while a parent is not
// shown.
void ConversationsScreen::showNewConversationButton() {
    m_newConversation->setVisible(!m_selecting && m_serverSearch->isHidden());
}

// The text is taken by value because it is used after suspensions, when a reference could dangle.
QCoro::Task<> ConversationsScreen::openAt(qint64 conversationId, qint64 messageId, QString text) {
    QPointer<ConversationsScreen> self(this);
    co_await _open(conversationId);
    // A message id of 0 or less means the conversation alone was asked for.
    if (!self || messageId <= 0 || !m_session)
        co_return;
    QPointer<ChatScreen> chat =
        qobject_cast<ChatScreen *>(m_session->openChats()->find(conversationId));
    // The chat can close during the reveal, so its pointer is checked again afterwards.
    if (!chat || !co_await TimelineSeek::reveal(chat, messageId) || !chat || text.isEmpty())
        co_return;
    if (auto *find = chat->findChild<ChatFindBar *>())
        find->openAt(text, messageId);
}
