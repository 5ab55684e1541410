/*
 * Answers biometric questions through one shared backend, created on first use or installed by
 * setBackend(). Each operation takes its reference from current() before its first await, and
 * turns an exception from the backend's calls into false.
 */
#include "biometric.h"

#include "platform/biometric_backend.h"
#include "platform/biometric_factory.h"

namespace {

std::shared_ptr<BiometricBackend> &installed() {
    static std::shared_ptr<BiometricBackend> current;
    return current;
}

void dropBackend() {
    installed().reset();
}

// Operations hold their own reference, so a backend replaced while they wait stays alive.
std::shared_ptr<BiometricBackend> current() {
    static bool droppedOnQuit = false;
    // A reference to the shared slot, so the assignment below installs the new backend for later
    // callers too.
    auto &backend = installed();
    if (!backend) {
        backend = createPlatformBiometric();
        // The platform's connection must go while Qt is still there, not among the statics.
        if (!droppedOnQuit)
            qAddPostRoutine(&dropBackend);
        // Remembers the registration, so a backend created again after setBackend(nullptr) does
        // not add the clean-up routine twice.
        droppedOnQuit = true;
    }
    return backend;
}

} // namespace

QCoro::Task<bool> Biometric::available() {
    const std::shared_ptr<BiometricBackend> backend = current();
    try {
        const bool supported = co_await backend->deviceSupported();
        if (!supported)
            co_return false;
        const bool enrolled = co_await backend->canCheckBiometrics();
        co_return enrolled;
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<bool> Biometric::authenticate() {
    const std::shared_ptr<BiometricBackend> backend = current();
    const QString reason = tr("Use sua digital para entrar no RUV CHAT");
    try {
        const bool verified = co_await backend->authenticate(reason);
        co_return verified;
    } catch (...) {
        co_return false;
    }
}

void Biometric::setBackend(std::unique_ptr<BiometricBackend> backend) {
    installed() = std::move(backend);
}

BiometricBackend *Biometric::backend() {
    // The caller gets no ownership: the pointer can dangle once setBackend() replaces the backend
    // or the application shuts down.
    return current().get();
}
