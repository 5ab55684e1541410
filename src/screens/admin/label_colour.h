#pragma once

#include <QColor>
#include <QString>

// The colour a label's colour text stands for. "#rrggbb" is opaque, "#aarrggbb" carries its
// own alpha, and the short form "#rgb" doubles each digit as the web does. Other texts are
// read as a whole number whose lowest 32 bits are alpha, red, green and blue, from the highest
// byte down; a text that is no number at all gives the primary colour.
namespace LabelColour {

QColor parse(const QString &text);

} // namespace LabelColour
