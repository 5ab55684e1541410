#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <QStringList>

namespace TextClamp {

// The text wrapped at `width` (its own line breaks count as breaks) and cut to `maxLines`: the
// last line kept ends with an ellipsis when anything follows it.
QStringList lines(const QString &text, const QFont &font, int width, int maxLines);

// The text on one line of `width`: whole when it fits, otherwise cut before `end` (with which
// it ends) and `end` kept whole, so that a file's extension is always read. Cut in the middle
// when hardly more than `end` fits.
QString elidedKeepingEnd(const QString &text, const QString &end, const QFontMetrics &metrics,
                         int width);

} // namespace TextClamp
