#include "chat_placement.h"

#include "chat_screen.h"
#include "session/account_session.h"
#include "session/open_chats.h"
#include "ui/navigator.h"
#include "ui/window_restore.h"

namespace ChatPlacement {

ChatScreen *find(const AccountSession *session, qint64 conversationId) {
    if (!session)
        return nullptr;
    auto *chat = qobject_cast<ChatScreen *>(session->openChats()->find(conversationId));
    // A chat whose route just closed is still there until it is deleted, but it is gone.
    const Navigator *navigator = chat ? Navigator::of(chat->parentWidget()) : nullptr;
    return navigator && navigator->holds(chat) ? chat : nullptr;
}

bool bringForward(const AccountSession *session, qint64 conversationId) {
    ChatScreen *chat = find(session, conversationId);
    if (!chat)
        return false;
    Navigator::reveal(chat);
    WindowRestore::toFront(chat->window());
    return true;
}

} // namespace ChatPlacement
