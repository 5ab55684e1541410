#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QPlainTextEdit;
class QTextCursor;
class SuggestionPanel;

// Suggestions for the word the agent is typing after a trigger character, such as ":" and a
// name for an emoji, or "@" and a name for a colleague: they show in a suggestion panel, and
// the one taken replaces the trigger and the word. A trigger counts at the start of the text
// or after a blank, so "10:30" and "ana@empresa" offer nothing.
class TypedSuggestions : public QObject {
    Q_OBJECT
public:
    struct Suggestion {
        QString glyph;    // an emoji drawn before the title, or
        QString iconName; // an icon of the icon font
        QString title;
        QString note;
        // Writes the choice over the cursor's selection (the trigger and the word).
        std::function<void(QTextCursor &)> insert;
    };
    using Source = std::function<QList<Suggestion>(const QString &word)>;

    // The word being typed after a trigger: where the trigger is and what follows it.
    struct Word {
        QChar trigger;
        int start = 0; // position of the trigger in the document
        QString text;  // after the trigger, up to the cursor
        bool operator==(const Word &) const = default;
    };

    TypedSuggestions(QPlainTextEdit *field, SuggestionPanel *panel, QObject *parent = nullptr);

    // `minimumLength`: the characters needed after the trigger before anything is offered.
    void addTrigger(QChar trigger, int minimumLength, Source source);
    // Nothing is offered while this says so.
    void setBlocked(std::function<bool()> blocked);
    // Looks again at the word before the cursor (the text or the cursor moved).
    void refresh();
    // Asks the sources again, even for the same word (what they know changed); a panel
    // closed with Escape opens again.
    void reconsider();

    // The word the cursor ends, when a trigger starts it: no blank in it, the trigger at the
    // start of its line or after a blank.
    static std::optional<Word> wordBefore(const QTextCursor &cursor, const QString &triggers);

private:
    void take(int row);

    QPointer<QPlainTextEdit> m_field;
    SuggestionPanel *m_panel;
    QString m_triggers;
    QHash<QChar, std::pair<int, Source>> m_sources;
    std::function<bool()> m_blocked;
    std::optional<Word> m_word;
    QList<Suggestion> m_shown;
};
