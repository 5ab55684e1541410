/*
 * Passes both operations to one backend, made for the platform on first use and then kept. Setting
 * an empty one makes the next operation create the platform's again.
 */
#include "start_with_system.h"

#include "platform/autostart.h"
#include "platform/autostart_factory.h"

namespace {

std::unique_ptr<Autostart> &current() {
    static std::unique_ptr<Autostart> backend;
    return backend;
}

Autostart *backend() {
    if (!current())
        current() = createPlatformAutostart();
    return current().get();
}

} // namespace

QCoro::Task<bool> StartWithSystem::isEnabled() {
    co_return backend()->isEnabled();
}

QCoro::Task<> StartWithSystem::setEnabled(bool enabled) {
    backend()->setEnabled(enabled);
    co_return;
}

void StartWithSystem::setBackend(std::unique_ptr<Autostart> replacement) {
    current() = std::move(replacement);
}
