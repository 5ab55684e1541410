#pragma once

#include <QObject>

#include <functional>

namespace AfterPaint {

// Runs `work` from the event loop once the repaints already asked for are done, so that work
// a screen does not need for its next frame does not hold that frame back. Nothing runs when
// `context` goes first.
void run(QObject *context, std::function<void()> work);

} // namespace AfterPaint
