#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QTextLayout>

class QPainter;

// Message text with its inline markers turned into styles, ready for QTextLayout: the runs of
// WhatsAppText as one string with one format range per run. Painting delegates lay it out for a
// width once, keep the height, and draw it where the row puts it.
namespace WhatsAppTextLayout {

// Sizes in logical pixels before the text scale.
constexpr qreal BaseSize = 14.5;
constexpr qreal LineHeight = 1.3;

struct Styled {
    QString text; // the message without its markers
    QList<QTextLayout::FormatRange> formats;
    QFont font;          // the base font, BaseSize times the scale
    qreal lineAdvance{}; // the height of one line box
};

// Line breaks as one character: servers pass on whatever the sender's device typed, "\r\n" and
// a lone "\r" included.
QString lineFeedsOnly(QString text);

// `scale` is the text scale; every run carries `color` and its font size in pixels. Line feeds
// become line separators, where QTextLayout breaks its lines.
Styled style(const QString &raw, const QColor &color, qreal scale);

// A font of a fractional pixel size (QFont::setPixelSize takes whole pixels only).
QFont fontOfPixels(qreal pixels, QFont font = {});

// The pixel size a format range draws with (formats keep fractional sizes as points).
qreal pixelSize(const QTextCharFormat &format);

// Breaks the text into lines no wider than `width`, one line box of lineAdvance each (taller
// when a line's glyphs need it), and returns the size taken: the widest line and the height.
QSizeF layOut(QTextLayout &layout, const Styled &styled, qreal width);

} // namespace WhatsAppTextLayout
