/*
 * Wraps text with a text layout and copies it out line by line; the last line allowed is built
 * separately, because it has to show whether something was cut.
 */
#include "text_clamp.h"

#include <QFontMetrics>
#include <QTextLayout>

#include <algorithm>

QStringList TextClamp::lines(const QString &text, const QFont &font, int width, int maxLines) {
    width = std::max(1, width);
    maxLines = std::max(1, maxLines);
    QString flat = text;
    // The layout breaks at line separators, not at newlines. One character replaces one, so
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
            const QString rest = flat.mid(line.textStart());
            // More follows if the layout can make another line or a break remains. With maxLines
            // 1, "a", a break and "b" give "a…".
            const bool more = layout.createLine().isValid() || rest.contains(QChar::LineSeparator);
            QString last = rest.section(QChar::LineSeparator, 0, 0);
            if (more)
                last += QStringLiteral("…");
            // When the paragraph itself runs on, this holds all of its remainder, and eliding cuts
            // it to the width.
            lines << QFontMetrics(font).elidedText(last, Qt::ElideRight, width);
            break;
        }
        lines << flat.mid(line.textStart(), line.textLength()).remove(QChar::LineSeparator);
    }
    layout.endLayout();
    return lines;
}
