// Writes the application's logo (ui/app_logo.cpp draws it) at 256 px: run it to regenerate
// assets/images/ruv_logo.png, and with a name ending in .ico, assets/windows/ruv-chat.ico (the
// Windows program icon, in the sizes Explorer and the taskbar pick from).
#include "ui/app_logo.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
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
    const QImage image = AppLogo::image(256);
    const QString path = QString::fromLocal8Bit(argv[1]);
    if (path.endsWith(QStringLiteral(".ico")))
        return saveIcon(image, path) ? 0 : 1;
    return image.save(path) ? 0 : 1;
}
