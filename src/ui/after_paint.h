#pragma once

#include <QFuture>
#include <QObject>

#include <functional>

namespace AfterPaint {

// Runs `work` from the event loop once the repaints already asked for are done, so that work
// a screen does not need for its next frame does not hold that frame back. Nothing runs when
// `context` goes first.
void run(QObject *context, std::function<void()> work);

// The same moment for a coroutine to await: finished then, or cancelled when `context` goes
// first.
QFuture<void> next(QObject *context);

} // namespace AfterPaint
