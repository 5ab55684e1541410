/*
 * Draws a count on a red disc, either over the logo or on a transparent square; both pictures
 * share drawDisc, so their numbers look alike.
 */
#include "count_badge.h"

#include "app_logo.h"

#include <QIcon>
#include <QPainter>

namespace {

void drawDisc(QPainter &painter, const QRectF &disc, int count) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xd3, 0x2f, 0x2f));
    painter.drawEllipse(disc);
    QFont font = painter.font();
    font.setBold(true);
    // Two or more characters need a smaller font: on a disc 32 high, 7 is drawn at 21 pixels and
    // 12 at 15. A pixel size must be above zero, hence the minimum.
    font.setPixelSize(std::max(1, int(disc.height() * (count > 9 ? 0.48 : 0.66))));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(disc, Qt::AlignCenter,
                     count > 99 ? QStringLiteral("99+") : QString::number(count));
}

} // namespace

QPixmap CountBadge::logoWithCount(int count, int side) {
    QPixmap picture = AppLogo::icon().pixmap(side, side);
    QPainter painter(&picture);
    drawDisc(painter, QRectF(side * 0.42, side * 0.42, side * 0.58, side * 0.58), count);
    return picture;
}

QPixmap CountBadge::badge(int count, int side) {
    QPixmap picture(side, side);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    drawDisc(painter, QRectF(0, 0, side, side), count);
    return picture;
}
