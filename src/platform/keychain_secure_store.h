#pragma once

#include "secure_store.h"

// The secure store on Linux through QtKeychain: the Secret Service (gnome-keyring, KWallet).
// It never falls back to a plain file.
class KeychainSecureStore : public SecureStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;
};
