/*
 * Splits message text into runs with one pass of a shared regular expression. Both runs() and
 * plain() go through _parse(), so the styled and the plain text agree on what counts as a marker.
 * A marker without its partner on the same line stays in the text as typed.
 */
#include "whatsapp_text.h"

#include <QFont>

WhatsAppText::WhatsAppText(QString text, QColor color, qreal fontSize)
    : m_text(std::move(text))
    , m_color(color)
    , m_fontSize(fontSize) {}

QTextCharFormat WhatsAppText::baseStyle() const {
    QTextCharFormat style;
    style.setForeground(m_color);
    style.setFontPointSize(m_fontSize);
    return style;
}

const QRegularExpression &WhatsAppText::_token() {
    static const QRegularExpression token = [] {
        QRegularExpression expression(
            QStringLiteral("(\\*[^*\\n]+\\*|_[^_\\n]+_|~[^~\\n]+~|`[^`\\n]+`)"));
        expression.optimize();
        return expression;
    }();
    return token;
}

QString WhatsAppText::plain(const QString &text) {
    QString out;
    out.reserve(text.size());
    // Only the text of the runs is used, so an empty base format is enough.
    for (const TextRun &run : _parse(text, {}))
        out.append(run.text);
    return out;
}

QList<TextRun> WhatsAppText::_parse(const QString &text, const QTextCharFormat &baseStyle) {
    QList<TextRun> runs;
    qsizetype position = 0;
    auto matches = _token().globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const qsizetype start = match.capturedStart();
        if (position < start)
            runs.append({text.mid(position, start - position), QTextCharFormat()});

        const QStringView whole = match.capturedView();
        QTextCharFormat style = baseStyle;
        switch (whole.front().unicode()) {
        case u'*':
            style.setFontWeight(QFont::Bold);
            break;
        case u'_':
            style.setFontItalic(true);
            break;
        case u'~':
            style.setFontStrikeOut(true);
            break;
        default: // backtick
            style.setFontFamilies({QStringLiteral("monospace")});
            // At the default size, 14.5 becomes 14.0.
            style.setFontPointSize(baseStyle.fontPointSize() - 0.5);
            break;
        }
        // "*oi*" has four characters, so sliced(1, 2) leaves "oi". The pattern asks for at least
        // one character between the markers, so a styled run is never empty.
        runs.append({whole.sliced(1, whole.size() - 2).toString(), style});
        position = match.capturedEnd();
    }
    if (position < text.size())
        runs.append({text.mid(position), QTextCharFormat()});
    return runs;
}
