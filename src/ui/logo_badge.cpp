#include "logo_badge.h"

#include "app_logo.h"

LogoBadge::LogoBadge(int side, int logoSide, int radius, const QColor &background, QWidget *parent)
    : QLabel(parent) {
    setFixedSize(side, side);
    setAlignment(Qt::AlignCenter);
    setStyleSheet(QStringLiteral("background: %1; border-radius: %2px;")
                      .arg(background.name(QColor::HexArgb))
                      .arg(radius));
    const qreal ratio = devicePixelRatioF();
    QPixmap scaled = QPixmap::fromImage(AppLogo::image().scaled(
        QSize(logoSide, logoSide) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    scaled.setDevicePixelRatio(ratio);
    setPixmap(scaled);
}
