#pragma once

class LoadErrorView;

// What a conversation list says when the server no longer accepts the account's token: every
// request will fail the same way, so the agent is told the cause and where to enter a new token
// instead of being offered only another try.
namespace TokenRefusedNotice {

// Shows the notice on the list's error view, or takes it away for any other outcome.
void show(LoadErrorView *view, bool tokenRefused);

} // namespace TokenRefusedNotice
