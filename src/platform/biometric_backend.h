#pragma once

#include <QCoroTask>
#include <QString>

// The operating system's local authentication facility. Implementations should answer false
// rather than throw, but callers treat a thrown error as false too.
class BiometricBackend {
public:
    virtual ~BiometricBackend() = default;

    // The machine has a means of local authentication (a reader, a camera, a PIN prompt).
    virtual QCoro::Task<bool> deviceSupported() = 0;
    // The current user can be verified now: set up and enrolled.
    virtual QCoro::Task<bool> canCheckBiometrics() = 0;
    // Asks the user to prove who they are; true only when the facility confirms it. `reason`
    // is shown by facilities that have a prompt of their own.
    virtual QCoro::Task<bool> authenticate(QString reason) = 0;
};
