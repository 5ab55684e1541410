// The agent's typing status. The real server tells the conversation's other watchers (the
// customer's widget, the other agents), never the typer, so here it only answers.
#include "standin_data.h"
#include "standin_router.h"
#include "standin_routes.h"

namespace {

StandinReply toggleTyping(StandinCall &call) {
    if (!call.account->conversation(call.id(1)))
        return StandinReply::notFound();
    return StandinReply::empty();
}

} // namespace

void addTypingRoutes(StandinRouter &router) {
    router.addAccountRoute("POST", "/conversations/<id>/toggle_typing_status", toggleTyping);
}
