#pragma once

#include <QString>

#include <optional>

// The identity Windows files this application's windows, taskbar button and notifications
// under (its AppUserModelID). The process claims it at start, and the installer writes the
// same one on the Start-menu shortcut: Windows shows notifications only of an identity that a
// shortcut carries, and attributes them to that shortcut's name and icon.
namespace AppUserModelId {

inline const QString id = QStringLiteral("RUV.CHAT");

// Claims the identity for this process; call before the first window exists.
void claimForProcess();
// Writes the identity on an existing shortcut (.lnk); false when the shell refuses.
bool stampShortcut(const QString &shortcutPath);
// The identity a shortcut carries, or nothing when it has none or cannot be read.
std::optional<QString> ofShortcut(const QString &shortcutPath);

} // namespace AppUserModelId
