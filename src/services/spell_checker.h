#pragma once

#include <QString>
#include <QStringList>

// The words of one language: which are spelt right, what a wrong one may have meant, and the
// words the agent accepts. Safe to call from any thread; calls may wait for one another, and
// the first may wait for the dictionary to load.
class SpellChecker {
public:
    virtual ~SpellChecker() = default;

    virtual bool isCorrect(const QString &word) = 0;
    // At most `max` words the agent may have meant, the likeliest first.
    virtual QStringList suggestions(const QString &word, int max) = 0;
    // The word counts as correct from now on, for as long as this checker lives.
    virtual void accept(const QString &word) = 0;
};
