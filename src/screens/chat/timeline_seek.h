#pragma once

#include <QCoroTask>
#include <QPointer>

class ChatScreen;

// Reading a chat's history further back on demand, for what must reach a message that may
// not be loaded yet: a search hit opened from the list, and find in the conversation.
namespace TimelineSeek {

// Waits for the chat's first load to end; false when the chat went or the load failed.
QCoro::Task<bool> firstLoad(QPointer<ChatScreen> chat);
// Reads one page older than the oldest held (or waits for the one already on its way); false
// when nothing older is left or the chat went.
QCoro::Task<bool> olderPage(QPointer<ChatScreen> chat);
// The row of a held message in the chat's timeline; -1 when it is not held.
int rowOf(const ChatScreen *chat, qint64 messageId);
// Reads older pages until the message is held, then centres it and makes it the current row;
// false when the chat went or the conversation does not hold it.
QCoro::Task<bool> reveal(QPointer<ChatScreen> chat, qint64 messageId);
// Centres a row and makes it the current one.
void showRow(ChatScreen *chat, int row);

} // namespace TimelineSeek
