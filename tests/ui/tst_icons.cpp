/*
 * Compares two ways of reaching an icon: through a table of code points and through the font's
 * ligature for the icon's name. One test compares glyph indexes for each table entry, and the
 * other compares finished pictures at several sizes. The helpers lay out or draw the name as
 * ordinary text and serve as the reference.
 */
#include "ui/icon_code_points.h"
#include "ui/icons.h"

#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>

// Icons named in the code-point table are drawn from their glyph without shaping the name: the
// table must name the glyph the font's ligature does, and the picture must be the one drawing
// the name as text gives.
class IconsTest : public QObject {
    Q_OBJECT
private slots:
    void everyCodePointIsItsNamesLigature();
    void drawnByCodePointAsByName_data();
    void drawnByCodePointAsByName();
};

namespace {

// Shapes the name and returns its glyph only if everything collapsed into one. A name without a
// ligature yields several glyphs and gives 0, the font's missing-glyph index, which the caller
// rejects.
quint32 ligatureGlyph(const QString &name) {
    QTextLayout layout(name, Icons::font(48));
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    return runs.size() == 1 && runs.first().glyphIndexes().size() == 1
               ? runs.first().glyphIndexes().first()
               : 0;
}

// Uses the same premultiplied format that the tested pixmap is converted to, so the two images can
// be compared directly.
QImage byName(const QString &name, int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::black);
    painter.setFont(Icons::font(side));
    painter.drawText(QRect(0, 0, side, side), Qt::AlignCenter, name);
    return image;
}

} // namespace

void IconsTest::everyCodePointIsItsNamesLigature() {
    const QRawFont raw = QRawFont::fromFont(Icons::font(48));
    const QHash<QString, char16_t> &table = IconCodePoints::all();
    QVERIFY(!table.isEmpty());
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        // QRawFont maps characters to glyphs without shaping, so this is the glyph of the code
        // point itself.
        const QList<quint32> glyphs = raw.glyphIndexesForString(QString(QChar(it.value())));
        QCOMPARE(glyphs.size(), 1);
        QVERIFY2(glyphs.first() != 0 && glyphs.first() == ligatureGlyph(it.key()),
                 qPrintable(it.key()));
    }
    // A name outside the table gives 0, which tells callers there is no code point.
    QCOMPARE(IconCodePoints::of(QStringLiteral("nao_e_um_icone")), char16_t(0));
}

void IconsTest::drawnByCodePointAsByName_data() {
    QTest::addColumn<int>("side");
    for (int side : {14, 18, 20, 24, 40})
        QTest::addRow("%d px", side) << side;
}

void IconsTest::drawnByCodePointAsByName() {
    QFETCH(int, side);
    const QList<QString> names = IconCodePoints::all().keys();
    for (const QString &name : names) {
        const QImage drawn = Icons::pixmap(name, Qt::black, side)
                                 .toImage()
                                 .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // Image equality covers the size and every pixel, with no tolerance.
        QVERIFY2(drawn == byName(name, side), qPrintable(name));
    }
}

QTEST_MAIN(IconsTest)
#include "tst_icons.moc"
