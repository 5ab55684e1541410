#include "tls_warm_up.h"

#include "off_thread.h"

#include <QSslConfiguration>

namespace TlsWarmUp {

void start() {
    // Qt guards the backend's loading and the default configuration with its own locks: a
    // socket made meanwhile on another thread waits for this one rather than loading again.
    OffThread::start([] { QSslConfiguration::defaultConfiguration(); });
}

} // namespace TlsWarmUp
