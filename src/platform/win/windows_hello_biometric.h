#pragma once

#include "platform/biometric_backend.h"

#include <optional>

// Verification through Windows Hello: fingerprint, face or PIN, whichever the user set up,
// in the system's own prompt over the application's window.
class WindowsHelloBiometric : public BiometricBackend {
public:
    QCoro::Task<bool> deviceSupported() override;
    QCoro::Task<bool> canCheckBiometrics() override;
    QCoro::Task<bool> authenticate(QString reason) override;

private:
    // Windows Hello's availability for the current user, or nothing when it cannot be asked.
    QCoro::Task<std::optional<int>> availability();
};
