/*
 * Turns edits and cursor moves in the field into rows of the panel, and a picked row back into an
 * edit. Both signals of the field lead to refresh(), which finds the word before the cursor, asks
 * the source of its trigger and hands over new rows. The word and its suggestions are remembered
 * together, so that take() can map a row index to a suggestion and knows where the replacement
 * starts.
 */
#include "typed_suggestions.h"

#include "suggestion_entry.h"
#include "suggestion_panel.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

TypedSuggestions::TypedSuggestions(QPlainTextEdit *field, SuggestionPanel *panel, QObject *parent)
    : QObject(parent)
    , m_field(field)
    , m_panel(panel) {
    panel->listenTo(field);
    connect(field, &QPlainTextEdit::textChanged, this, &TypedSuggestions::refresh);
    connect(field, &QPlainTextEdit::cursorPositionChanged, this, &TypedSuggestions::refresh);
    connect(panel, &SuggestionPanel::picked, this, &TypedSuggestions::take);
}

void TypedSuggestions::addTrigger(QChar trigger, int minimumLength, Source source) {
    m_triggers.append(trigger);
    m_sources.insert(trigger, {minimumLength, std::move(source)});
}

void TypedSuggestions::setBlocked(std::function<bool()> blocked) {
    m_blocked = std::move(blocked);
}

std::optional<TypedSuggestions::Word> TypedSuggestions::wordBefore(const QTextCursor &cursor,
                                                                   const QString &triggers) {
    if (cursor.hasSelection())
        return std::nullopt;
    const QString line = cursor.block().text();
    const int end = cursor.positionInBlock();
    // Walks back from the cursor, and the first trigger or blank it meets decides. In "oi :sm"
    // with the cursor at the end (6), the colon at 3 follows a blank, so the word is "sm", taken
    // from 4 with length 6 - 3 - 1 = 2. In "10:30" the colon follows a digit and nothing is
    // returned.
    for (int at = end - 1; at >= 0; --at) {
        const QChar c = line.at(at);
        if (c.isSpace())
            return std::nullopt;
        if (!triggers.contains(c))
            continue;
        if (at > 0 && !line.at(at - 1).isSpace())
            return std::nullopt;
        return Word{c, cursor.block().position() + at, line.mid(at + 1, end - at - 1)};
    }
    return std::nullopt;
}

void TypedSuggestions::refresh() {
    if (!m_field)
        return;
    std::optional<Word> word = wordBefore(m_field->textCursor(), m_triggers);
    if (word && m_blocked && m_blocked())
        word.reset();
    // The trigger itself does not count: with a minimum of 2, ":s" is dropped and ":sm" goes to
    // the source.
    if (word && word->text.size() < m_sources.value(word->trigger).first)
        word.reset();
    // The same word again (the cursor reported its move after the text did): the panel stays
    // as it is, closed too if Escape closed it.
    if (word == m_word)
        return;
    m_word = word;
    m_shown = word ? m_sources.value(word->trigger).second(word->text) : QList<Suggestion>();
    QList<SuggestionRow *> rows;
    for (const Suggestion &suggestion : std::as_const(m_shown))
        rows.append(new SuggestionEntry(suggestion.glyph, suggestion.iconName, suggestion.title,
                                        suggestion.note));
    m_panel->setRows(rows);
}

void TypedSuggestions::reconsider() {
    m_word.reset();
    refresh();
}

void TypedSuggestions::take(int row) {
    if (!m_field || !m_word || row < 0 || row >= m_shown.size())
        return;
    // Copied, because the edit below leads to refresh(), which replaces m_shown.
    const Suggestion chosen = m_shown.at(row);
    QTextCursor cursor = m_field->textCursor();
    // The anchor goes to the trigger and the position to the field's cursor, so the selection
    // covers trigger and word.
    cursor.setPosition(m_word->start);
    cursor.setPosition(m_field->textCursor().position(), QTextCursor::KeepAnchor);
    // One edit block makes the replacement a single undo step, whatever the suggestion writes.
    cursor.beginEditBlock();
    chosen.insert(cursor);
    cursor.endEditBlock();
    m_field->setTextCursor(cursor);
    m_field->setFocus();
}
