#include "whatsapp_text_layout.h"

#include "models/mention_text.h"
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

// The parser works in unscaled pixel units; sizes are converted here once per run.
void appendRuns(Styled &styled, const WhatsAppText &source, qreal scale) {
    const QTextCharFormat base = source.baseStyle();
    for (const TextRun &run : source.runs()) {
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

    // A mention of a colleague reads as "@Name" on a tint of the text's colour, never as the
    // link the server reads; markers around or inside it do not apply.
    for (const MentionText::Piece &piece : MentionText::split(lineFeedsOnly(raw))) {
        if (piece.mention) {
            QTextCharFormat format = WhatsAppText(QString(), color, BaseSize).baseStyle();
            format.setFontPointSize(pointsFor(BaseSize * scale));
            format.setFontWeight(QFont::DemiBold);
            QColor tint = color;
            tint.setAlphaF(0.16);
            format.setBackground(tint);
            const QString text = MentionText::shown(*piece.mention);
            styled.formats.append({int(styled.text.size()), int(text.size()), format});
            styled.text += text;
            continue;
        }
        appendRuns(styled, WhatsAppText(piece.text, color, BaseSize), scale);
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
