#include "whatsapp_text_layout.h"

#include "whatsapp_text.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTextOption>

namespace WhatsAppTextLayout {

namespace {

// QFont holds whole pixel sizes only; 14.5 px and its 14.0 px monospace survive as points at
// the DPI that QTextLayout itself assumes when it has no paint device.
qreal dotsPerInch() {
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

qreal pointsFor(qreal pixels) {
    return pixels * 72.0 / dotsPerInch();
}

} // namespace

QString lineFeedsOnly(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QFont fontOfPixels(qreal pixels, QFont font) {
    font.setPointSizeF(pointsFor(pixels));
    return font;
}

qreal pixelSize(const QTextCharFormat &format) {
    return format.fontPointSize() * dotsPerInch() / 72.0;
}

Styled style(const QString &raw, const QColor &color, qreal scale) {
    Styled styled;
    styled.font = fontOfPixels(BaseSize * scale);
    styled.lineAdvance = BaseSize * scale * LineHeight;

    // The parser works in unscaled pixel units; sizes are converted here once per run.
    const WhatsAppText source(lineFeedsOnly(raw), color, BaseSize);
    const QTextCharFormat base = source.baseStyle();
    const QList<TextRun> runs = source.runs();
    styled.formats.reserve(runs.size());
    for (const TextRun &run : runs) {
        QTextCharFormat format = run.isPlain() ? base : run.format;
        format.setFontPointSize(pointsFor(format.fontPointSize() * scale));
        if (!format.fontFamilies().toStringList().isEmpty())
            format.setFontStyleHint(QFont::Monospace);
        // QTextLayout breaks lines only at Unicode line separators; a typed line feed would
        // vanish and glue its lines together. Runs never hold a marker pair across a line, so
        // each range keeps its length and place.
        QString text = run.text;
        text.replace(QLatin1Char('\n'), QChar::LineSeparator);
        styled.formats.append({int(styled.text.size()), int(text.size()), format});
        styled.text += text;
    }
    return styled;
}

QSizeF layOut(QTextLayout &layout, const Styled &styled, qreal width) {
    layout.setText(styled.text);
    layout.setFont(styled.font);
    layout.setFormats(styled.formats);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);

    qreal y = 0;
    qreal widest = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        const qreal box = qMax(styled.lineAdvance, line.height());
        // The extra height of the line box is shared above and below the glyphs.
        line.setPosition(QPointF(0, y + (box - line.height()) / 2));
        y += box;
        widest = qMax(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return {qMin(width, widest), y};
}

} // namespace WhatsAppTextLayout
