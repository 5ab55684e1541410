#pragma once

#include <QString>

#include <functional>

class QWidget;

// The keys of the agent's daily actions on a chat, acting wherever the focus is in it.
namespace ChatShortcuts {

// Each key hands `act` the value of its action: "resolve_toggle", "assume", "labels" or
// "snooze" (the menu's values where the menu has the action).
void bind(QWidget *chat, std::function<void(const QString &)> act);

} // namespace ChatShortcuts
