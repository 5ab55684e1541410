#pragma once

#include <QIcon>
#include <QImage>

namespace AppLogo {

// The program's logo, decoded once for the process.
QImage image();
// The logo for windows, the taskbar and the tray.
QIcon icon();

} // namespace AppLogo
