#pragma once

#include <QtGlobal>

class AccountSession;
class ChatScreen;

// Where an account's open chats are, for the ways into a conversation: the list, the quick
// switcher, a notification, an agent's or a label's conversations, a contact.
namespace ChatPlacement {

// The open chat of the conversation; null when none is (or there is no session).
ChatScreen *find(const AccountSession *session, qint64 conversationId);
// Brings the conversation's open chat into view wherever it is: what covers it in its window
// closes, and the window comes to the front. False when none is open.
bool bringForward(const AccountSession *session, qint64 conversationId);

} // namespace ChatPlacement
