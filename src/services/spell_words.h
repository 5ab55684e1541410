#pragma once

#include <QList>
#include <QStringView>

#include <optional>

// The words of a text that a spell check looks at: runs of letters, with the hyphens and
// apostrophes between letters ("guarda-chuva", "d'água"). Left out is what is not prose:
// web and mail addresses, @mentions, /shortcuts, :emoji: names, #tags, words with digits or
// underscores, and single letters.
namespace SpellWords {

struct Word {
    int start = 0;
    int length = 0;
    int end() const { return start + length; }
};

QList<Word> in(QStringView text);

// The word of `text` that `position` is in or right after, if any.
std::optional<Word> at(QStringView text, int position);

} // namespace SpellWords
