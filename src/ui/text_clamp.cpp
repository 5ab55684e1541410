/*
 * Cuts text to the room it has: lines() wraps with a QTextLayout and elides the last line allowed,
 * while elidedKeepingEnd() measures a single line and shortens what precedes its ending.
 */
#include "text_clamp.h"

#include <QFontMetrics>
#include <QTextLayout>

#include <algorithm>

QStringList TextClamp::lines(const QString &text, const QFont &font, int width, int maxLines) {
    width = std::max(1, width);
    maxLines = std::max(1, maxLines);
    QString flat = text;
    // QTextLayout breaks at a line separator, not at '\n'. One character replaces one, so
    // positions stay the same.
    flat.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(flat, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (lines.size() == maxLines - 1) {
            // The last line starts from all the text left, not just its wrapped part, so that
            // eliding can fill the width.
            const QString rest = flat.mid(line.textStart());
            const bool more = layout.createLine().isValid() || rest.contains(QChar::LineSeparator);
            QString last = rest.section(QChar::LineSeparator, 0, 0);
            // Needed when the line itself fits but more follows: "a\nb" cut to one line gives
            // "a…".
            if (more)
                last += QStringLiteral("…");
            lines << QFontMetrics(font).elidedText(last, Qt::ElideRight, width);
            break;
        }
        lines << flat.mid(line.textStart(), line.textLength()).remove(QChar::LineSeparator);
    }
    layout.endLayout();
    return lines;
}

QString TextClamp::elidedKeepingEnd(const QString &text, const QString &end,
                                    const QFontMetrics &metrics, int width) {
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    if (end.isEmpty() || !text.endsWith(end))
        return metrics.elidedText(text, Qt::ElideRight, width);
    const int room = width - metrics.horizontalAdvance(end);
    // With a width of 100, an end of 30 and an ellipsis of 10, room is 70, at least 20, so the
    // start is elided to 70.
    if (room < 2 * metrics.horizontalAdvance(QChar(0x2026)))
        return metrics.elidedText(text, Qt::ElideMiddle, width);
    return metrics.elidedText(text.chopped(end.size()), Qt::ElideRight, room) + end;
}
