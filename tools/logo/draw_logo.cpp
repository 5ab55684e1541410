// Draws the application's logo: a white speech bubble with three dots on a rounded square
// filled with the header gradient. Run it to regenerate assets/images/ruv_logo.png.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

int main(int argc, char *argv[]) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: ruv-draw-logo <output.png>\n");
        return 2;
    }
    constexpr int side = 256;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient gradient(0, 0, side, side);
    gradient.setColorAt(0, QColor(0x6C, 0x5C, 0xE7));
    gradient.setColorAt(1, QColor(0x5A, 0x4B, 0xD1));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(QRectF(0, 0, side, side), 60, 60);

    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(44, 56, 168, 118), 40, 40);
    QPainterPath tail;
    tail.moveTo(78, 160);
    tail.lineTo(66, 206);
    tail.lineTo(120, 168);
    tail.closeSubpath();
    painter.setBrush(Qt::white);
    painter.drawPath(bubble.united(tail));

    painter.setBrush(QColor(0x6C, 0x5C, 0xE7));
    for (int i = 0; i < 3; ++i)
        painter.drawEllipse(QPointF(88 + i * 40, 115), 13, 13);
    painter.end();
    return image.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
