#pragma once

#include <QHash>
#include <QString>

// The private-use code points of the icon font's ligature names that the program draws: with
// one, drawing an icon is a look-up in the font's character map instead of shaping its name.
namespace IconCodePoints {

// 0 for a name not in the table (drawn by its ligature name, as before).
char16_t of(const QString &name);
// Every name with its code point (tests).
const QHash<QString, char16_t> &all();

} // namespace IconCodePoints
