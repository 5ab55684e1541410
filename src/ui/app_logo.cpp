#include "app_logo.h"

#include <QImageReader>
#include <QPixmap>

namespace AppLogo {

QImage image() {
    static const QImage decoded = [] {
        // Told the format and to trust it, Qt reads the picture with its own PNG reader.
        // Otherwise it loads every image-format plugin to ask each one first.
        QImageReader reader(QStringLiteral(":/assets/images/ruv_logo.png"), "png");
        reader.setAutoDetectImageFormat(false);
        return reader.read();
    }();
    return decoded;
}

QIcon icon() {
    return QIcon(QPixmap::fromImage(image()));
}

} // namespace AppLogo
