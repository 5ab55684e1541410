#include "text_match.h"

#include <algorithm>

namespace {

// The folded text with, for each of its characters, where the character it came from starts
// in the original.
QString foldedWithOrigins(const QString &text, QList<int> *origins) {
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < int(text.size()); ++i) {
        // Most names are plain ASCII, which has nothing to decompose: every list row folds its
        // name when it comes or changes.
        if (text.at(i).unicode() < 0x80) {
            out.append(text.at(i).toLower());
            if (origins)
                origins->append(i);
            continue;
        }
        // A surrogate pair decomposes as one character.
        const int width = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString decomposed = text.mid(i, width).normalized(QString::NormalizationForm_D);
        for (const QChar c : decomposed) {
            if (c.category() == QChar::Mark_NonSpacing)
                continue;
            out.append(c.toLower());
            if (origins)
                origins->append(i);
        }
        i += width - 1;
    }
    return out;
}

} // namespace

namespace TextMatch {

QString folded(const QString &text) {
    return foldedWithOrigins(text, nullptr);
}

bool hasWordStarting(const QString &text, const QString &word) {
    qsizetype from = 0;
    while ((from = text.indexOf(word, from)) >= 0) {
        if (from == 0 || !text.at(from - 1).isLetterOrNumber())
            return true;
        ++from;
    }
    return false;
}

bool hasEveryWord(const QString &text, const QStringList &words) {
    return std::all_of(words.cbegin(), words.cend(),
                       [&text](const QString &word) { return hasWordStarting(text, word); });
}

QString digitsOf(const QString &text) {
    QString out;
    for (const QChar c : text)
        if (c.isDigit())
            out.append(c);
    return out;
}

QString phoneDigitsOf(const QString &query) {
    const bool numeric = std::all_of(query.cbegin(), query.cend(), [](QChar c) {
        return c.isDigit() || c.isSpace() || QStringView(u"+-().").contains(c);
    });
    const QString digits = digitsOf(query);
    return numeric && digits.size() >= 3 ? digits : QString();
}

QList<std::pair<int, int>> occurrences(const QString &text, const QString &query) {
    QList<std::pair<int, int>> found;
    const QString needle = folded(query.trimmed());
    if (needle.isEmpty())
        return found;
    QList<int> origins;
    const QString haystack = foldedWithOrigins(text, &origins);
    for (qsizetype at = haystack.indexOf(needle); at >= 0;
         at = haystack.indexOf(needle, at + needle.size())) {
        const int start = origins.at(at);
        // Up to the end of the original character the last folded one came from.
        qsizetype next = at + needle.size();
        while (next < origins.size() && origins.at(next) == origins.at(next - 1))
            ++next;
        const int end = next < origins.size() ? origins.at(next) : int(text.size());
        found.append({start, end - start});
    }
    return found;
}

} // namespace TextMatch
