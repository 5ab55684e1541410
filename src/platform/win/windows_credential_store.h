#pragma once

#include "platform/secure_store.h"

// The secure store on Windows: one generic credential of the user's Credential Manager per key,
// named "RUV CHAT/<key>", its value in UTF-8. Windows keeps at most maxValueBytes in one
// credential; a longer value is refused here, before Windows is asked, because not every
// implementation of the API enforces the cap (ChunkedSecureStore keeps values under it).
class WindowsCredentialStore : public SecureStore {
public:
    static constexpr qsizetype maxValueBytes = 2560; // CRED_MAX_CREDENTIAL_BLOB_SIZE

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

    // The credential's name for a key, as the Credential Manager lists it.
    static QString targetName(const QString &key);
};
