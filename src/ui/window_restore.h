#pragma once

class QWidget;

namespace WindowRestore {

// Brings the window back in front of the agent as it was before it was minimised: a
// maximised window comes back maximised, a normal one at its own size.
void toFront(QWidget *window);

} // namespace WindowRestore
