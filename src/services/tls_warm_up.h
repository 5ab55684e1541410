#pragma once

namespace TlsWarmUp {

// Loads the TLS backend and its libraries on a worker thread, at once: the first websocket or
// HTTPS request would otherwise load them on the thread that makes it, before the first list.
void start();

} // namespace TlsWarmUp
