#pragma once

#include <QtGlobal>

// The conversation shown in the chat right now, 0 when none: the conversation list raises no
// notification for messages the agent is already looking at.
namespace OpenConversation {

qint64 id();
void set(qint64 conversationId);

} // namespace OpenConversation
