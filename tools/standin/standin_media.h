#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

// Media files the stand-in server makes up on request, so attachments have real bytes behind
// them without any file on disk: a gradient PNG, a short WAV tone, a one-page PDF. The bytes
// depend only on the name, and the extension picks the kind.
namespace StandinMedia {

// A picture's size: portrait (a phone's screenshot of a receipt) for names starting
// "comprovante", landscape otherwise.
QSize imageSize(const QString &fileName);
// Empty when the name has no known extension.
QByteArray bytes(const QString &fileName);
QByteArray contentType(const QString &fileName);

// The attachment kind the server reports for an upload: "image", "audio", "video" or "file",
// by the content type the upload declared.
QString fileTypeOfDeclared(const QByteArray &contentType);
// The content type an uploaded file is served with.
QByteArray uploadContentType(const QString &fileName, const QByteArray &bytes);

} // namespace StandinMedia
