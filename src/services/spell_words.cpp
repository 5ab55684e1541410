/*
 * Splits a text at spaces, drops the pieces that are not prose as a whole, and scans the rest for
 * runs of letters. Positions count from the start of the whole text throughout, so a caller can
 * use them on it directly.
 */
#include "spell_words.h"

namespace SpellWords {

namespace {

bool isLetter(QChar c) {
    // Combining accents count as letters; otherwise a letter followed by a separate accent would
    // break the word.
    return c.isLetter() || c.isMark();
}

bool isJoiner(QChar c) {
    return c == QLatin1Char('-') || c == QLatin1Char('\'') || c == QChar(0x2019);
}

// A stretch between spaces that is an address, a mention, a shortcut or a tag as a whole.
bool isNotProse(QStringView piece) {
    static const QString marks = QStringLiteral("/:#@");
    // front() needs a piece that is not empty, which in() ensures.
    if (marks.contains(piece.front()))
        return true;
    return piece.contains(QLatin1Char('@')) || piece.contains(QLatin1String("://")) ||
           piece.startsWith(QLatin1String("www."), Qt::CaseInsensitive);
}

void wordsOfPiece(QStringView text, int from, int to, QList<Word> &words) {
    int i = from;
    while (i < to) {
        if (!isLetter(text[i])) {
            ++i;
            continue;
        }
        const int start = i;
        bool prose = true;
        // A joiner is taken only together with a letter after it: "guarda-chuva" is one word of
        // 12, while "fim-" ends after 3.
        while (i < to) {
            if (isLetter(text[i]))
                ++i;
            else if (isJoiner(text[i]) && i + 1 < to && isLetter(text[i + 1]))
                i += 2;
            else if (text[i].isDigit() || text[i] == QLatin1Char('_')) {
                // The run goes on, so that "ab2cd" is dropped whole and does not leave "cd" as a
                // word.
                prose = false;
                ++i;
            } else
                break;
        }
        // A digit or underscore right before the letters joins them too ("2x", "_id").
        if (start > from && (text[start - 1].isDigit() || text[start - 1] == QLatin1Char('_')))
            prose = false;
        if (prose && i - start > 1)
            words.append({start, i - start});
    }
}

} // namespace

QList<Word> in(QStringView text) {
    QList<Word> words;
    int i = 0;
    const int size = int(text.size());
    while (i < size) {
        if (text[i].isSpace()) {
            ++i;
            continue;
        }
        const int start = i;
        while (i < size && !text[i].isSpace())
            ++i;
        if (!isNotProse(text.sliced(start, i - start)))
            wordsOfPiece(text, start, i, words);
    }
    return words;
}

std::optional<Word> at(QStringView text, int position) {
    for (const Word &word : in(text)) {
        // The end is included: for a word at 0 of length 2, positions 0, 1 and 2 all match.
        if (position >= word.start && position <= word.end())
            return word;
    }
    return std::nullopt;
}

} // namespace SpellWords
