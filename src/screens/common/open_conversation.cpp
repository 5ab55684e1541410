/*
 * Holds one process-wide id that starts at 0 and changes only through set().
 */
#include "open_conversation.h"

namespace {

qint64 g_openConversationId = 0;

} // namespace

namespace OpenConversation {

qint64 id() {
    return g_openConversationId;
}

void set(qint64 conversationId) {
    g_openConversationId = conversationId;
}

} // namespace OpenConversation
