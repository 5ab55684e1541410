#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>

#include <optional>

// Pictures the agent pasted, written as PNG files so that they can be sent like any chosen
// file: the outbox reads attachments by path when their request starts, so the files must
// outlive a restart. They live in the app's local data folder, readable by the user only.
namespace PastedImages {

// "pasted" in the app's local data folder unless set (tests).
QString folder();
void setFolder(const QString &folder);

// "imagem-AAAAMMDD-HHMMSS.png" for the moment given.
QString nameFor(const QDateTime &moment);
// Writes the picture under nameFor(moment), numbered when that name is taken ("-2", ...); its
// path, or nothing when the disk refused.
std::optional<QString> save(const QImage &image, const QDateTime &moment);
// Whether the file is one of these pictures.
bool isPasted(const QString &path);
// Removes the file if it is one of these pictures (taken out of the tray, or sent); any other
// file is the agent's own and stays. False when it is one and is still there (Windows keeps
// a file that is open, as an upload's may still be, from being removed).
bool discard(const QString &path);

} // namespace PastedImages
