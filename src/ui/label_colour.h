#pragma once

#include <QColor>
#include <QString>

// The colour a label's colour text stands for, and how a label shows in it.
namespace LabelColour {

// "#rrggbb" is opaque, "#aarrggbb" carries its own alpha, and the short form "#rgb" doubles
// each digit as the web does. Other texts are read as a whole number whose lowest 32 bits are
// alpha, red, green and blue, from the highest byte down; a text that is no number at all
// gives the primary colour.
QColor parse(const QString &text);

// The contrast ratio of two opaque colours, from 1 (the same) to 21 (black on white), by their
// relative luminance as the web's accessibility guidelines define it.
double contrast(const QColor &a, const QColor &b);
// Black or white, whichever is more readable on `background`.
QColor textOn(const QColor &background);

struct Chip {
    QColor background;
    QColor text;
};
// A label chip in the label's colour, made opaque over the surface it sits on, with readable
// text; the app's own chip colours when the label has no colour (empty text).
Chip chip(const QString &colourText);

} // namespace LabelColour
