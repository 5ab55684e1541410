#include "zone_identifier_marker.h"

#include <QDir>
#include <QString>
#include <QUrl>

#include <windows.h>

namespace {

// Percent-encoded, so no line break of the address can add a line to the stream; a name and a
// password in an address are no one else's business.
QByteArray written(const QUrl &url) {
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveFragment).toEncoded();
}

} // namespace

QByteArray ZoneIdentifierMarker::content(const QUrl &source, const QUrl &referrer) {
    QByteArray text = QByteArrayLiteral("[ZoneTransfer]\r\nZoneId=3\r\n");
    if (referrer.isValid() && !referrer.isEmpty())
        text += "ReferrerUrl=" + written(referrer) + "\r\n";
    if (source.isValid() && !source.isEmpty())
        text += "HostUrl=" + written(source) + "\r\n";
    return text;
}

bool ZoneIdentifierMarker::mark(const QString &path, const QUrl &source, const QUrl &referrer) {
    const QString stream = QDir::toNativeSeparators(path) + QStringLiteral(":Zone.Identifier");
    HANDLE file = CreateFileW(reinterpret_cast<const wchar_t *>(stream.utf16()), GENERIC_WRITE, 0,
                              nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const QByteArray text = content(source, referrer);
    DWORD done = 0;
    const bool wrote = WriteFile(file, text.constData(), DWORD(text.size()), &done, nullptr) &&
                       done == DWORD(text.size());
    CloseHandle(file);
    return wrote;
}
