#pragma once

#include <QCoroTask>

#include <memory>

class Autostart;

// "Iniciar com o Windows": whether the system opens the app when the agent signs in. The
// system's own place holds the answer (the Run key, the autostart folder), not the
// preferences, so what the installer set shows too. Failures are StorageError.
class StartWithSystem {
public:
    StartWithSystem() = delete;

    static QCoro::Task<bool> isEnabled();
    static QCoro::Task<> setEnabled(bool enabled);

    // Makes every operation use this backend (tests); nullptr goes back to the platform's.
    static void setBackend(std::unique_ptr<Autostart> backend);
};
