// The chat's context panel: the customer and the conversation beside the timeline, its buttons
// running the chat's own actions, and the customer's other conversations.

#include "chat_context_panel.h"
#include "chat_placement.h"
#include "chat_screen.h"
#include "chat_title_bar.h"
#include "screens/common/screen_navigation.h"
#include "session/account_session.h"
#include "session/open_chats.h"
#include "ui/navigator.h"

void ChatScreen::setUpContextPanel() {
    m_panel = new ChatContextPanel(m_api, m_inputs.conversationId, m_inputs.contactId, this);
    m_panel->setActions([this](QString value) { return _menu(value); });
    m_panel->attach(this, m_titleBar->panelButton());
    connect(m_panel, &ChatContextPanel::conversationChosen, this, &ChatScreen::openOther);
}

void ChatScreen::openOther(qint64 conversationId) {
    if (ChatPlacement::bringForward(m_session.get(), conversationId))
        return;
    if (m_session && m_session->openChats()->requestOpen(conversationId))
        return;
    // No list of the account to open it (the main window shows another account): it opens
    // over this chat, and back returns here.
    Navigator *navigator = ScreenNavigation::navigatorOf(this);
    if (!navigator || !m_api)
        return;
    Inputs inputs = m_inputs;
    inputs.conversationId = conversationId;
    navigator->push(new ChatScreen(inputs));
}
