#pragma once

#include <QCoreApplication>
#include <QCoroTask>

#include <memory>

class BiometricBackend;

// The lock at start-up and the settings ask the operating system through this whether the
// agent can be verified, and to verify them. Every failure of the platform reads as false, so
// a machine without biometrics simply never locks.
class Biometric {
    Q_DECLARE_TR_FUNCTIONS(Biometric)

public:
    Biometric() = delete;

    // True only when the device supports local authentication and the user can be verified
    // now; the second question is asked only after the first says yes.
    static QCoro::Task<bool> available();
    // True only when the platform confirms the user; refusal, cancellation and failure give
    // false.
    static QCoro::Task<bool> authenticate();

    // Makes every operation use this backend (tests); nullptr goes back to the platform's
    // facility, created on next use. An operation under way keeps the backend it started with.
    static void setBackend(std::unique_ptr<BiometricBackend> backend);
    // The backend in use, the platform's one created now if none is set.
    static BiometricBackend *backend();
};
