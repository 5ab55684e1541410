#include "spell_highlighter.h"

#include "services/off_thread.h"
#include "services/spell_check.h"
#include "services/spell_checker.h"
#include "services/spell_words.h"

#include <QCoroFuture>
#include <QPlainTextEdit>
#include <QTextBlock>

namespace {

// An edit this small is typing (a key, a dead key with its letter); anything bigger (a paste,
// a draft or a canned response put in) is checked whole at once.
constexpr int typedCharacters = 2;

QTextCharFormat misspeltFormat() {
    QTextCharFormat format;
    format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    format.setUnderlineColor(QColor(0xE1, 0x1D, 0x48));
    return format;
}

} // namespace

SpellHighlighter::SpellHighlighter(QPlainTextEdit *field, std::shared_ptr<SpellChecker> checker)
    : QSyntaxHighlighter(static_cast<QObject *>(field))
    , m_field(field)
    , m_checker(std::move(checker)) {
    // Connected before the highlighter takes the document, so that an edit is known to be
    // typing before its block is highlighted.
    connect(field->document(), &QTextDocument::contentsChange, this, &SpellHighlighter::noteEdit);
    connect(field, &QPlainTextEdit::cursorPositionChanged, this, &SpellHighlighter::onCursorMoved);
    connect(SpellCheck::events(), &SpellCheckEvents::wordAccepted, this,
            &SpellHighlighter::accepted);
    setDocument(field->document());
}

SpellHighlighter::~SpellHighlighter() {
    // The marks are taken off while this object is still whole: doing so edits the document,
    // whose signals reach this object's slots.
    setDocument(nullptr);
}

bool SpellHighlighter::isMisspelt(const QString &word) const {
    return !m_correct.value(word, true);
}

void SpellHighlighter::noteEdit(int position, int removed, int added) {
    m_typingAt = removed <= typedCharacters && added <= typedCharacters ? position + added : -1;
}

void SpellHighlighter::onCursorMoved() {
    if (m_typingAt < 0 || !m_field || m_field->textCursor().position() == m_typingAt)
        return;
    const QTextBlock block = document()->findBlock(m_typingAt);
    m_typingAt = -1;
    if (block.isValid())
        rehighlightBlock(block);
}

void SpellHighlighter::highlightBlock(const QString &text) {
    const int typing = m_typingAt - currentBlock().position();
    static const QTextCharFormat format = misspeltFormat();
    bool asked = false;
    for (const SpellWords::Word &found : SpellWords::in(text)) {
        const QString word = text.sliced(found.start, found.length);
        const auto known = m_correct.constFind(word);
        if (known == m_correct.constEnd()) {
            m_waiting.insert(word);
            asked = true;
        } else if (!*known && (typing < found.start || typing > found.end())) {
            setFormat(found.start, found.length, format);
        }
    }
    if (asked && !m_checking)
        checkWaiting();
}

QCoro::Task<> SpellHighlighter::checkWaiting() {
    QPointer<SpellHighlighter> self(this);
    m_checking = true;
    bool marked = false;
    while (!m_waiting.isEmpty()) {
        const QStringList words(m_waiting.cbegin(), m_waiting.cend());
        m_waiting.clear();
        auto checking = OffThread::run([checker = m_checker, words] {
            QList<bool> correct;
            correct.reserve(words.size());
            for (const QString &word : words)
                correct.append(checker->isCorrect(word));
            return correct;
        });
        const QList<bool> correct = co_await checking;
        if (!self)
            co_return;
        for (qsizetype i = 0; i < words.size(); ++i) {
            m_correct.insert(words[i], correct[i]);
            marked |= !correct[i];
        }
    }
    m_checking = false;
    // Only a misspelt word changes what is drawn: the others already show unmarked.
    if (marked)
        rehighlight();
    emit idle();
}

void SpellHighlighter::accepted(const QString &word) {
    // Hunspell accepts the capitalised forms of an accepted word too; those are asked again.
    for (auto it = m_correct.begin(); it != m_correct.end();) {
        if (it.key().compare(word, Qt::CaseInsensitive) == 0)
            it = m_correct.erase(it);
        else
            ++it;
    }
    m_correct.insert(word, true);
    rehighlight();
}
