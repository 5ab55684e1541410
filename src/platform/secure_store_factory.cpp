/*
 * Picks the secret store at compile time, so a build contains one backend and callers see only
 * SecureStore.
 */
#include "secure_store_factory.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include "platform/win/windows_credential_store.h"
#else
#include "platform/keychain_secure_store.h"
#endif

std::shared_ptr<SecureStore> createPlatformSecureStore() {
#ifdef Q_OS_WIN
    return std::make_shared<WindowsCredentialStore>();
#else
    return std::make_shared<KeychainSecureStore>();
#endif
}
