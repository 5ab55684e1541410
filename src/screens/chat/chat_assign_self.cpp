#include "chat_action_context.h"
#include "chat_actions.h"
#include "screens/common/failure_text.h"
#include "services/chatwoot_api.h"

#include <QCoreApplication>

namespace ChatActions {

QCoro::Task<Outcome> assignToMe(ChatwootApi *api, qint64 conversationId, qint64 myAgentId,
                                QObject *screen) {
    if (myAgentId <= 0)
        co_return Outcome::Nothing;
    const ChatActionContext context(nullptr, api, conversationId, screen);
    try {
        auto pending = api->assign(conversationId, myAgentId);
        co_await pending;
    } catch (const std::exception &error) {
        // Said out loud: an agent who believes they took the conversation over would wait for
        // it in their own tab.
        context.failed(withServerReason(
            QCoreApplication::translate("ChatActions", "Falha ao assumir conversa"), error));
        co_return Outcome::Nothing;
    }
    context.succeeded(QCoreApplication::translate("ChatActions", "Conversa assumida"));
    co_return Outcome::Nothing;
}

} // namespace ChatActions
