/*
 * Keeps each secret as a generic credential, with a prefixed target name and the value as UTF-8
 * bytes. All three operations build the name through targetName, which is how they meet on the
 * same entry. The Windows calls run synchronously inside the coroutines. A missing entry is a
 * normal answer for read and remove; other refusals by Windows become a StorageError carrying its
 * error code.
 */
#include "windows_credential_store.h"

#include "platform/storage_error.h"

#include <windows.h>

#include <wincred.h>

#include <memory>
#include <string>

namespace {

std::wstring credentialText(const QString &text) {
    return text.toStdWString();
}

// The code comes in as an argument so that it is read before the message is built, since later
// calls may change what GetLastError returns.
[[noreturn]] void failCredential(const QString &action, const QString &key, DWORD code) {
    throw StorageError(QStringLiteral("Falha no armazenamento seguro ao %1 \"%2\": erro %3 do "
                                      "Windows.")
                           .arg(action, key)
                           .arg(code));
}

// Frees a credential that CredReadW allocated.
struct CredentialFree {
    void operator()(CREDENTIALW *credential) const { CredFree(credential); }
};

} // namespace

QString WindowsCredentialStore::targetName(const QString &key) {
    return QStringLiteral("RUV CHAT/") + key;
}

QCoro::Task<std::optional<QString>> WindowsCredentialStore::read(QString key) {
    const std::wstring target = credentialText(targetName(key));
    CREDENTIALW *found = nullptr;
    if (!CredReadW(target.c_str(), CRED_TYPE_GENERIC, 0, &found)) {
        const DWORD code = GetLastError();
        if (code == ERROR_NOT_FOUND)
            co_return std::nullopt;
        failCredential(QStringLiteral("ler"), key, code);
    }
    // Takes ownership at once, so the buffer is freed after the text is copied out, even if the
    // copy throws.
    const std::unique_ptr<CREDENTIALW, CredentialFree> credential(found);
    // The blob has a byte count and no terminator of its own, so the size must be passed.
    co_return QString::fromUtf8(reinterpret_cast<const char *>(credential->CredentialBlob),
                                qsizetype(credential->CredentialBlobSize));
}

QCoro::Task<> WindowsCredentialStore::write(QString key, QString value) {
    QByteArray blob = value.toUtf8();
    // Counts UTF-8 bytes, not characters: 2560 ASCII letters just fit, while 1300 letters "é" take
    // 2600 bytes and are refused.
    if (blob.size() > maxValueBytes) {
        throw StorageError(QStringLiteral("Falha no armazenamento seguro ao gravar \"%1\": "
                                          "%2 bytes passam do limite de %3 do Windows.")
                               .arg(key)
                               .arg(blob.size())
                               .arg(maxValueBytes));
    }
    // The credential only points at these strings and the blob, so they must outlive CredWriteW.
    std::wstring target = credentialText(targetName(key));
    std::wstring user = credentialText(key);
    CREDENTIALW credential{};
    credential.Type = CRED_TYPE_GENERIC;
    credential.TargetName = target.data();
    credential.UserName = user.data();
    credential.CredentialBlobSize = DWORD(blob.size());
    credential.CredentialBlob = reinterpret_cast<LPBYTE>(blob.data());
    // Kept for this user on this computer only, not carried along with a roaming profile.
    credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
    if (!CredWriteW(&credential, 0))
        failCredential(QStringLiteral("gravar"), key, GetLastError());
    co_return;
}

QCoro::Task<> WindowsCredentialStore::remove(QString key) {
    const std::wstring target = credentialText(targetName(key));
    if (!CredDeleteW(target.c_str(), CRED_TYPE_GENERIC, 0)) {
        const DWORD code = GetLastError();
        if (code != ERROR_NOT_FOUND)
            failCredential(QStringLiteral("apagar"), key, code);
    }
    co_return;
}
