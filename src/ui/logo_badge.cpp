/*
 * Draws the rounded background through a style sheet and centres on it a logo rendered once, for
 * the pixel ratio known at construction.
 */
#include "logo_badge.h"

#include "app_logo.h"

#include <QtMath>

LogoBadge::LogoBadge(int side, int logoSide, int radius, const QColor &background, QWidget *parent)
    : QLabel(parent) {
    setFixedSize(side, side);
    setAlignment(Qt::AlignCenter);
    setStyleSheet(QStringLiteral("background: %1; border-radius: %2px;")
                      .arg(background.name(QColor::HexArgb))
                      .arg(radius));
    const qreal ratio = devicePixelRatioF();
    // Rounded up to whole pixels: 25 at a ratio of 1.5 asks for 38.
    QPixmap logo = QPixmap::fromImage(AppLogo::image(qCeil(logoSide * ratio)));
    logo.setDevicePixelRatio(ratio);
    setPixmap(logo);
}
