/*
 * Builds small PNG, WAV and PDF files byte by byte and settles the content types and kinds of
 * media. bytes picks an encoder by extension; the PNG and WAV encoders take their colours and
 * pitch from a hash of the name, while the PDF prints the name itself. No state is kept between
 * calls except a constant CRC table, so a file can be rebuilt whenever it is asked for.
 */
#include "standin_media.h"

#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QMimeDatabase>
#include <QtEndian>

#include <array>
#include <cmath>
#include <numbers>

namespace StandinMedia {

// png draws at this size too, so a size reported from here agrees with the picture's real one. The
// prefix test is case-sensitive.
QSize imageSize(const QString &fileName) {
    return fileName.startsWith(QLatin1String("comprovante")) ? QSize(240, 420) : QSize(320, 240);
}

// FNV-1a: a stable seed per name (qHash may differ between runs and Qt versions).
static quint32 seedOf(const QString &fileName) {
    quint32 hash = 2166136261u;
    for (const char byte : fileName.toUtf8()) {
        // The cast matters where char is signed: a byte above 127 would be sign-extended and flip
        // the upper bits of the hash as well.
        hash ^= quint8(byte);
        hash *= 16777619u;
    }
    return hash;
}

// The CRC-32 that PNG prescribes, in its bit-reflected form. The table holds the result of eight
// shift steps for each byte value and is built once, on the first call.
static quint32 crc32(const QByteArray &data) {
    static const auto table = [] {
        std::array<quint32, 256> entries{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
        return entries;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data)
        crc = table[(crc ^ quint8(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

static QByteArray bigEndian32(quint32 value) {
    QByteArray out(4, Qt::Uninitialized);
    qToBigEndian(value, out.data());
    return out;
}

// Little-endian order puts the low bytes first, so cutting the tail keeps the value if it fits:
// 0x1234 with size 2 gives 34 12. size can be at most 4.
static QByteArray littleEndian(quint32 value, int size) {
    QByteArray out(4, Qt::Uninitialized);
    qToLittleEndian(value, out.data());
    return out.left(size);
}

// The length counts only the data, while the checksum covers type and data. The empty IEND chunk
// has length 0 and checksum AE426082.
static QByteArray pngChunk(const QByteArray &type, const QByteArray &data) {
    return bigEndian32(quint32(data.size())) + type + data + bigEndian32(crc32(type + data));
}

static QByteArray png(const QString &fileName) {
    const quint32 seed = seedOf(fileName);
    const QSize size = imageSize(fileName);
    const int r = int(seed & 0xFF), g = int((seed >> 8) & 0xFF), b = int((seed >> 16) & 0xFF);
    QByteArray pixels;
    // One filter byte per row plus three bytes per pixel: 320 x 240 takes 961 * 240 = 230640 bytes
    // before compression.
    pixels.reserve((size.width() * 3 + 1) * size.height());
    // A diagonal gradient, written with PNG's "Up" filter: each row stores its difference to the
    // row above, which is the same small step everywhere, so the file stays a few kilobytes.
    for (int y = 0; y < size.height(); ++y) {
        pixels.append(y == 0 ? '\0' : '\2');
        for (int x = 0; x < size.width(); ++x) {
            if (y == 0) {
                pixels.append(char((r + x) & 0xFF));
                pixels.append(char(g & 0xFF));
                pixels.append(char((b + x / 2) & 0xFF));
            } else {
                pixels.append('\0');
                pixels.append('\1');
                // The blue value is b + (x + y) / 2 in whole numbers, so its step down a column is
                // 1 where x + y is even and 0 where it is odd. Red stays the same and green grows
                // by 1 per row.
                pixels.append(char(((x + y) / 2 - (x + y - 1) / 2) & 0xFF));
            }
        }
    }
    // qCompress puts the uncompressed size in front of a plain zlib stream; PNG wants the stream.
    const QByteArray zlib = qCompress(pixels).mid(4);
    // The explicit length 5 is needed because the bytes contain zeros, at which the constructor
    // would otherwise stop.
    const QByteArray header = bigEndian32(quint32(size.width())) +
                              bigEndian32(quint32(size.height())) +
                              QByteArray("\x08\x02\x00\x00\x00", 5); // 8-bit RGB
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", zlib) +
           pngChunk("IEND", {});
}

static QByteArray wav(quint32 seed) {
    constexpr int rate = 8000;
    // One and a half seconds: 12000 samples of two bytes, so 24000 bytes of sound.
    constexpr int samples = rate * 3 / 2;
    // Between 220 and 659 Hz, well under the 4000 Hz that this sample rate can carry.
    const double frequency = 220.0 + (seed % 440);
    QByteArray pcm;
    pcm.reserve(samples * 2);
    for (int i = 0; i < samples; ++i) {
        const double t = double(i) / rate;
        const auto sample = qint16(8000.0 * std::sin(2.0 * std::numbers::pi * frequency * t));
        pcm += littleEndian(quint16(sample), 2);
    }
    // The RIFF size leaves out its own first 8 bytes: 36 bytes of remaining header plus 24000 of
    // sound. The later fields must agree with the samples: rate * 2 bytes per second, 2 bytes per
    // sample, 16 bits.
    return "RIFF" + littleEndian(quint32(36 + pcm.size()), 4) + "WAVEfmt " + littleEndian(16, 4) +
           littleEndian(1, 2) + littleEndian(1, 2) // PCM, mono
           + littleEndian(rate, 4) + littleEndian(rate * 2, 4) + littleEndian(2, 2) +
           littleEndian(16, 2) + "data" + littleEndian(quint32(pcm.size()), 4) + pcm;
}

static QByteArray pdf(const QString &fileName) {
    const QByteArray text = "RUV CHAT - " + fileName.toLatin1();
    const QByteArray content = "BT /F1 18 Tf 72 720 Td (" + text + ") Tj ET";
    // An object's number is its position plus one, and references such as "4 0 R" rely on that, so
    // reordering the list means renumbering them.
    const QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content +
            "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    QByteArray out = "%PDF-1.4\n";
    QByteArray xref =
        "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // The offset is taken before the object is appended, so it points at the object's start;
        // the first is 9, the length of the header line. Each entry must be exactly 20 bytes,
        // hence the padding and the space before the newline.
        xref += QByteArray::number(out.size()).rightJustified(10, '0') + " 00000 n \n";
        out += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    const qsizetype xrefOffset = out.size();
    return out + xref + "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xrefOffset) + "\n%%EOF\n";
}

// The extension tests are case-sensitive and must match those in contentType, or a file would be
// served without a type. The media route answers an empty result with not found.
QByteArray bytes(const QString &fileName) {
    if (fileName.endsWith(QLatin1String(".png")))
        return png(fileName);
    if (fileName.endsWith(QLatin1String(".wav")))
        return wav(seedOf(fileName));
    if (fileName.endsWith(QLatin1String(".pdf")))
        return pdf(fileName);
    return {};
}

QByteArray contentType(const QString &fileName) {
    if (fileName.endsWith(QLatin1String(".png")))
        return "image/png";
    if (fileName.endsWith(QLatin1String(".wav")))
        return "audio/wav";
    if (fileName.endsWith(QLatin1String(".pdf")))
        return "application/pdf";
    return {};
}

QString fileTypeOfDeclared(const QByteArray &contentType) {
    // "Image/PNG" gives "image". An empty type still splits into one empty part, so constFirst is
    // valid and the answer is "file".
    const QByteArray family = contentType.split('/').constFirst().trimmed().toLower();
    if (family == "image" || family == "audio" || family == "video")
        return QString::fromLatin1(family);
    return QStringLiteral("file");
}

QByteArray uploadContentType(const QString &fileName, const QByteArray &bytes) {
    // Looks at name and content, not at the declared type, so the served type may differ from the
    // one that chose the attachment's kind.
    return QMimeDatabase().mimeTypeForFileNameAndData(fileName, bytes).name().toLatin1();
}

} // namespace StandinMedia
