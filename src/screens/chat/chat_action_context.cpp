/*
 * Shows how a conversation action ended as a success or failure toast, and drops the message once
 * the chat screen is gone.
 */
#include "chat_action_context.h"

#include "services/chatwoot_api.h"
#include "theme.h"
#include "ui/navigator.h"
#include "ui/toast.h"

ChatActionContext::ChatActionContext(Navigator *navigator, ChatwootApi *api, qint64 conversationId,
                                     QObject *screen)
    : m_navigator(navigator)
    , m_api(api)
    , m_conversationId(conversationId)
    , m_screen(screen) {}

void ChatActionContext::succeeded(const QString &text) const {
    if (!m_screen)
        return;
    // assignToMe() passes no navigator; the toast is then shown without naming a window.
    if (m_navigator)
        Toast::showIn(m_navigator->window(), text, Theme::success);
    else
        Toast::success(text);
}

void ChatActionContext::failed(const QString &text) const {
    if (!m_screen)
        return;
    if (m_navigator)
        Toast::showIn(m_navigator->window(), text, Theme::danger);
    else
        Toast::failure(text);
}
