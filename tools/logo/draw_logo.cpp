// Draws the application's logo: a white speech bubble with three dots on a rounded square
// filled with the header gradient. Run it to regenerate assets/images/ruv_logo.png, and with a
// name ending in .ico, assets/windows/ruv-chat.ico (the Windows program icon, in the sizes
// Explorer and the taskbar pick from).
#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtEndian>

#include <cstdio>

namespace {

// An icon file of PNG images, one per size (the form Windows reads since Vista).
bool saveIcon(const QImage &image, const QString &path) {
    const int sides[] = {16, 24, 32, 48, 64, 256};
    QList<QByteArray> pngs;
    for (const int side : sides) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .save(&buffer, "PNG");
        pngs.append(png);
    }
    QByteArray file;
    const auto put16 = [&file](quint16 value) {
        char bytes[2];
        qToLittleEndian(value, bytes);
        file.append(bytes, 2);
    };
    const auto put32 = [&file](quint32 value) {
        char bytes[4];
        qToLittleEndian(value, bytes);
        file.append(bytes, 4);
    };
    put16(0); // reserved
    put16(1); // an icon
    put16(quint16(pngs.size()));
    quint32 offset = 6 + 16 * quint32(pngs.size());
    for (qsizetype i = 0; i < pngs.size(); ++i) {
        const int side = sides[i];
        file.append(char(side == 256 ? 0 : side)); // 0 stands for 256
        file.append(char(side == 256 ? 0 : side));
        file.append(char(0)); // no palette
        file.append(char(0));
        put16(1);  // colour planes
        put16(32); // bits per pixel
        put32(quint32(pngs[i].size()));
        put32(offset);
        offset += quint32(pngs[i].size());
    }
    for (const QByteArray &png : pngs)
        file.append(png);
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(file) == file.size();
}

} // namespace

int main(int argc, char *argv[]) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: ruv-draw-logo <output.png|output.ico>\n");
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
    const QString path = QString::fromLocal8Bit(argv[1]);
    if (path.endsWith(QStringLiteral(".ico")))
        return saveIcon(image, path) ? 0 : 1;
    return image.save(path) ? 0 : 1;
}
