// Where find in the conversation marks the text of the bubbles.
#include "message_bubble_delegate.h"
#include "models/text_match.h"
#include "theme.h"

#include <QAbstractItemView>

void MessageBubbleDelegate::setFound(const QString &text, qint64 current) {
    if (text == m_found && current == m_foundCurrent)
        return;
    m_found = text;
    m_foundCurrent = current;
    m_view->viewport()->update();
}

QList<QTextLayout::FormatRange> MessageBubbleDelegate::foundRanges(const QString &text,
                                                                   qint64 messageId) const {
    QList<QTextLayout::FormatRange> ranges;
    if (m_found.isEmpty())
        return ranges;
    for (const auto &[start, length] : TextMatch::occurrences(text, m_found)) {
        QTextLayout::FormatRange range{start, length, {}};
        range.format.setBackground(messageId == m_foundCurrent ? Theme::foundCurrent
                                                               : Theme::foundMark);
        // Dark on the mark whatever the bubble's own text colour (white on the agent's).
        range.format.setForeground(Theme::darkInk);
        ranges.append(range);
    }
    return ranges;
}
