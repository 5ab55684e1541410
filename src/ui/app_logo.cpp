/*
 * Draws the logo with QPainter at whatever pixel size is asked for and wraps that drawing in a
 * QIcon. The icon engine holds no picture: each paint works out how many device pixels its target
 * has and calls image() afresh. image() lays the shapes out on a 256-unit square and scales the
 * painter to the wanted side.
 */
#include "app_logo.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace AppLogo {

namespace {

// The drawing's own units: a square of this side.
constexpr qreal drawnSide = 256;

class LogoIconEngine : public QIconEngine {
public:
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode, QIcon::State) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const int side = qMin(rect.width(), rect.height());
        // Centres the largest square that fits, so the logo is not stretched: a 48 by 32 rectangle
        // gives a 32 square starting 8 in from the left.
        const QRect square(rect.x() + (rect.width() - side) / 2,
                           rect.y() + (rect.height() - side) / 2, side, side);
        // Rendered in device pixels, drawn into the logical square: at ratio 1.5 a side of 32 gets
        // a 48-pixel image.
        painter->drawImage(square, image(qCeil(side * ratio)));
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    QIconEngine *clone() const override { return new LogoIconEngine; }
};

} // namespace

QImage image(int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // drawnSide is a qreal, so this is no integer division: a side of 64 scales by 0.25.
    painter.scale(side / drawnSide, side / drawnSide);

    QLinearGradient gradient(0, 0, drawnSide, drawnSide);
    gradient.setColorAt(0, QColor(0x6C, 0x5C, 0xE7));
    gradient.setColorAt(1, QColor(0x5A, 0x4B, 0xD1));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(QRectF(0, 0, drawnSide, drawnSide), 60, 60);

    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(44, 56, 168, 118), 40, 40);
    QPainterPath tail;
    tail.moveTo(78, 160);
    tail.lineTo(66, 206);
    tail.lineTo(120, 168);
    tail.closeSubpath();
    painter.setBrush(Qt::white);
    // United into one outline, so the overlap of bubble and tail is filled like the rest.
    painter.drawPath(bubble.united(tail));

    painter.setBrush(QColor(0x6C, 0x5C, 0xE7));
    for (int i = 0; i < 3; ++i)
        painter.drawEllipse(QPointF(88 + i * 40, 115), 13, 13);
    return image;
}

QIcon icon() {
    return QIcon(new LogoIconEngine);
}

} // namespace AppLogo
