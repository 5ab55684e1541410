/*
 * Folds text for searching and finds words by their beginnings, comparing strings as given.
 */
#include "text_fold.h"

#include <algorithm>

namespace TextFold {

QString folded(const QString &text) {
    QString out;
    // Form D splits "ã" into "a" and a combining tilde, which is dropped.
    for (const QChar c : text.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            out.append(c);
    return out.toCaseFolded();
}

bool hasWordStarting(const QString &text, const QString &word) {
    qsizetype from = 0;
    while ((from = text.indexOf(word, from)) >= 0) {
        if (from == 0 || !text.at(from - 1).isLetterOrNumber())
            return true;
        // For "ana" in "joana ana", the hit at 2 follows a letter, so the search goes on to 6.
        ++from;
    }
    return false;
}

bool hasEveryWord(const QString &text, const QStringList &words) {
    return std::all_of(words.cbegin(), words.cend(),
                       [&text](const QString &word) { return hasWordStarting(text, word); });
}

} // namespace TextFold
