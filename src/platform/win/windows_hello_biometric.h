#pragma once

#include "platform/biometric_backend.h"

#include <functional>
#include <optional>

// Verification through Windows Hello: fingerprint, face or PIN, whichever the user set up,
// in the system's own prompt, owned by the application's window.
class WindowsHelloBiometric : public BiometricBackend {
public:
    // `ownerWindow` gives the native handle (HWND) of the window the prompt belongs to, or 0
    // when there is none; without one no prompt is shown and authenticate answers false.
    explicit WindowsHelloBiometric(std::function<quintptr()> ownerWindow);

    QCoro::Task<bool> deviceSupported() override;
    QCoro::Task<bool> canCheckBiometrics() override;
    QCoro::Task<bool> authenticate(QString reason) override;

private:
    // Windows Hello's availability for the current user, or nothing when it cannot be asked.
    QCoro::Task<std::optional<int>> availability();

    std::function<quintptr()> m_ownerWindow;
};
