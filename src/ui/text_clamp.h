#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace TextClamp {

// The text wrapped at `width` (its own line breaks count as breaks) and cut to `maxLines`: the
// last line kept ends with an ellipsis when anything follows it.
QStringList lines(const QString &text, const QFont &font, int width, int maxLines);

} // namespace TextClamp
