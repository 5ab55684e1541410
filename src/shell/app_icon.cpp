#include "app_icon.h"

#include <QPixmap>

namespace AppIcon {

QIcon logo() {
    // Naming the format reads the picture with Qt's own PNG reader. Left to guess, Qt would
    // load every image-format plugin to ask each one first, at start-up, for one built-in
    // picture.
    return QIcon(QPixmap(QStringLiteral(":/assets/images/ruv_logo.png"), "PNG"));
}

} // namespace AppIcon
