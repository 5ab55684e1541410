#pragma once

#include "models/server_config.h"

#include <QCoroTask>

#include <optional>

class Navigator;

namespace AccountSwitchSheet {

// A bottom sheet with one line per account of the server, in stored order, the current one
// marked. Answers the chosen account, also when it is the current one; nothing when dismissed.
QCoro::Task<std::optional<ChatAccount>> choose(Navigator *navigator, const ServerConfig &server,
                                               const ChatAccount &current);

} // namespace AccountSwitchSheet
