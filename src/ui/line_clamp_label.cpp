/*
 * Keeps the uncut text apart from the shown one and cuts it anew whenever the text or the size
 * changes.
 */
#include "line_clamp_label.h"

#include "text_clamp.h"

LineClampLabel::LineClampLabel(int maxLines, QWidget *parent)
    : QLabel(parent)
    , m_maxLines(std::max(1, maxLines)) {
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    // Lets a layout make the label narrower than its longest word.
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

void LineClampLabel::elide() {
    const int width = contentsRect().width();
    // Without a width there is nothing to cut to.
    setText(width <= 0 ? m_fullText
                       : TextClamp::lines(m_fullText, font(), width, m_maxLines).join(u'\n'));
}
