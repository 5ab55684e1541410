#include "biometric_factory.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include "platform/win/windows_hello_biometric.h"
#else
#include "platform/fprintd_biometric.h"
#endif

std::unique_ptr<BiometricBackend> createPlatformBiometric() {
#ifdef Q_OS_WIN
    // The shell installs one that knows the application's window once there is one.
    return std::make_unique<WindowsHelloBiometric>(nullptr);
#else
    return std::make_unique<FprintdBiometric>();
#endif
}
