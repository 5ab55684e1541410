#include "line_clamp_label.h"

#include <QTextLayout>

LineClampLabel::LineClampLabel(int maxLines, QWidget *parent)
    : QLabel(parent)
    , m_maxLines(std::max(1, maxLines)) {
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setMinimumWidth(1);
}

void LineClampLabel::setFullText(const QString &text) {
    m_fullText = text;
    setAccessibleName(text);
    elide();
}

void LineClampLabel::resizeEvent(QResizeEvent *event) {
    QLabel::resizeEvent(event);
    elide();
}

// Lines are broken the way the label wraps; what does not fit in the last allowed line is
// joined into it and cut there.
void LineClampLabel::elide() {
    const int width = contentsRect().width();
    if (width <= 0) {
        setText(m_fullText);
        return;
    }
    QString laid = m_fullText;
    laid.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laid, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lastStart = -1;
    int lines = 0;
    bool more = false;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (lines == m_maxLines) {
            more = true;
            break;
        }
        lastStart = line.textStart();
        ++lines;
    }
    layout.endLayout();
    if (!more) {
        setText(m_fullText);
        return;
    }
    QString rest = m_fullText.mid(lastStart);
    rest.replace(QLatin1Char('\n'), QLatin1Char(' '));
    setText(m_fullText.left(lastStart) + fontMetrics().elidedText(rest, Qt::ElideRight, width));
}
