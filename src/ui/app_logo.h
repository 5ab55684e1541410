#pragma once

#include <QIcon>
#include <QImage>

// The program's logo: a white speech bubble with three dots on a rounded square filled with the
// header gradient, drawn at the size asked for. Drawing a small one costs less than decoding a
// picture of it, and stays sharp at any size.
namespace AppLogo {

QImage image(int side);
// For windows, the taskbar and the tray: drawn only when the system asks for a size.
QIcon icon();

} // namespace AppLogo
