#pragma once

#include <QIcon>

namespace AppIcon {

// The program's logo for windows, the taskbar and the tray.
QIcon logo();

} // namespace AppIcon
