/*
 * Keeps mentions in a text document as character formats: the characters are the shown name, the
 * anchor's href is the link. insert() and setContent() write that pair through formatOf(), and
 * content() reads it back through mentionOf(), which accepts it only while both halves agree.
 * Nothing is stored outside the document.
 */
#include "mention_format.h"

#include "theme.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace MentionFormat {

namespace {

QTextCharFormat formatOf(const MentionText::Mention &mention) {
    QTextCharFormat format;
    format.setAnchor(true);
    format.setAnchorHref(MentionText::link(mention));
    format.setForeground(Theme::primary);
    QColor tint = Theme::primary;
    tint.setAlphaF(0.15);
    format.setBackground(tint);
    format.setFontWeight(QFont::DemiBold);
    return format;
}

// The mention a stretch of the field stands for: its characters carry the link and still read
// as it was inserted.
std::optional<MentionText::Mention> mentionOf(const QTextFragment &fragment) {
    const QTextCharFormat format = fragment.charFormat();
    if (!format.isAnchor())
        return std::nullopt;
    // Editing inside a mention leaves the anchor on the remaining characters, so the anchor alone
    // proves nothing: "@Ana Dia" with the link of "@Ana Diaz" fails the comparison and counts as
    // text.
    const QList<MentionText::Piece> pieces = MentionText::split(format.anchorHref());
    if (pieces.size() != 1 || !pieces.first().mention ||
        MentionText::shown(*pieces.first().mention) != fragment.text())
        return std::nullopt;
    return pieces.first().mention;
}

} // namespace

void insert(QTextCursor &cursor, const MentionText::Mention &mention) {
    cursor.insertText(MentionText::shown(mention), formatOf(mention));
    const QTextCharFormat plain;
    // The blank ends the link; without the plain format, text typed next would take on the
    // mention's anchor and tint.
    cursor.insertText(QStringLiteral(" "), plain);
    cursor.setCharFormat(plain);
}

QString content(const QTextDocument *document, bool asLinks) {
    QStringList lines;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        QString line;
        // A fragment is a run of characters with one format, which sets a mention apart from the
        // plain text around it.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const std::optional<MentionText::Mention> mention = mentionOf(fragment);
            line += mention && asLinks ? MentionText::link(*mention) : fragment.text();
        }
        lines.append(line);
    }
    return lines.join(QLatin1Char('\n'));
}

void setContent(QPlainTextEdit *field, const QString &content) {
    field->clear();
    QTextCursor cursor = field->textCursor();
    for (const MentionText::Piece &piece : MentionText::split(content)) {
        // Plain pieces get an explicit empty format so that they do not inherit that of a mention
        // before them.
        if (piece.mention)
            cursor.insertText(MentionText::shown(*piece.mention), formatOf(*piece.mention));
        else
            cursor.insertText(piece.text, QTextCharFormat());
    }
    cursor.setCharFormat(QTextCharFormat());
    // textCursor() returned a copy, so the field's own cursor moves only when this one is handed
    // back.
    field->setTextCursor(cursor);
}

} // namespace MentionFormat
