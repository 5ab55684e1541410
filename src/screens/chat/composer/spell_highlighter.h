#pragma once

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QSyntaxHighlighter>

#include <memory>

class QPlainTextEdit;
class SpellChecker;

// Draws the red wavy underline under the misspelt words of a text field. Typing never waits
// for the dictionary: a word not seen before shows unmarked and goes to a worker thread with
// the others of its round; when the answers come back, the words found misspelt are marked.
// The word being typed is left unmarked until the cursor leaves it.
class SpellHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    SpellHighlighter(QPlainTextEdit *field, std::shared_ptr<SpellChecker> checker);
    ~SpellHighlighter() override;

    // Whether the checker found the word misspelt (marked, unless it is being typed).
    bool isMisspelt(const QString &word) const;
    // No word waits for the checker.
    bool isIdle() const { return !m_checking && m_waiting.isEmpty(); }

signals:
    // The last answers of the checker are drawn and no word waits for it.
    void idle();

protected:
    void highlightBlock(const QString &text) override;

private:
    void noteEdit(int position, int removed, int added);
    void onCursorMoved();
    void accepted(const QString &word);
    QCoro::Task<> checkWaiting();

    QPointer<QPlainTextEdit> m_field;
    std::shared_ptr<SpellChecker> m_checker;
    // Words the checker answered for: true when spelt right.
    QHash<QString, bool> m_correct;
    QSet<QString> m_waiting;
    bool m_checking = false;
    // Where the agent is typing (the position after the last small edit), or -1.
    int m_typingAt = -1;
};
