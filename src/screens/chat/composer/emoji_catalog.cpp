/*
 * Parses the emoji list once and answers exact lookups and ranked searches from memory. The
 * constructor prepares a folded search text for each emoji, which search uses to discard most
 * candidates before it grades the rest by Match. The order of Match's values is the order of the
 * results. find and search return pointers into m_emoji, so they are valid only as long as the
 * catalog they came from.
 */
#include "emoji_catalog.h"

#include "models/text_match.h"

#include <QFile>

#include <array>

namespace {

// How well an emoji's texts match a folded query; lower is better: its name starts with the
// query, its name holds every word, its name and keywords do, any of its texts (English) do.
enum class Match { NameStart, NameWord, Keyword, EnglishWord, None };

} // namespace

EmojiCatalog::EmojiCatalog(const QByteArray &list) {
    for (const QByteArray &line : list.split('\n')) {
        const QStringList fields = QString::fromUtf8(line).split(QLatin1Char('\t'));
        // Also skips the empty piece that split leaves after a final line break.
        if (fields.size() < 5 || fields[0].isEmpty())
            continue;
        Emoji emoji;
        emoji.glyph = fields[0];
        emoji.group = fields[1].toInt();
        emoji.englishName = fields[4];
        emoji.name = fields[2].isEmpty() ? emoji.englishName : fields[2];
        emoji.keywords = fields[3].split(QLatin1Char('|'), Qt::SkipEmptyParts);
        // The "|" keeps the end of one text from running into the start of the next and forming a
        // false match.
        emoji.searchable = fold(emoji.name + QLatin1Char('|') + emoji.keywords.join(u'|') +
                                QLatin1Char('|') + emoji.englishName);
        m_emoji.append(std::move(emoji));
    }
}

const EmojiCatalog &EmojiCatalog::instance() {
    // Built on the first call; if the resource cannot be opened the catalog is simply empty.
    static const EmojiCatalog catalog = [] {
        QFile file(QStringLiteral(":/emoji/emoji.tsv"));
        return EmojiCatalog(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }();
    return catalog;
}

const Emoji *EmojiCatalog::find(const QString &glyph) const {
    for (const Emoji &emoji : m_emoji)
        if (emoji.glyph == glyph)
            return &emoji;
    return nullptr;
}

QString EmojiCatalog::fold(const QString &text) {
    return TextMatch::folded(text);
}

QList<const Emoji *> EmojiCatalog::search(const QString &query, int limit) const {
    // Stray blanks would defeat the startsWith test below: "  red   heart " becomes "red heart".
    const QString folded = fold(query.simplified());
    const QStringList words = folded.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return {};
    // None comes last, so its value, 4, is the number of real ranks and gives each one a list.
    std::array<QList<const Emoji *>, int(Match::None)> ranked;
    for (const Emoji &emoji : m_emoji) {
        // A cheap test first: most emoji hold the first word nowhere.
        if (!emoji.searchable.contains(words.first()))
            continue;
        const QString name = fold(emoji.name);
        Match match = Match::None;
        // The tests run from best to worst and the first hit decides: for the name "red heart",
        // "red h" is a NameStart, "heart red" a NameWord.
        if (name.startsWith(folded))
            match = Match::NameStart;
        else if (TextMatch::hasEveryWord(name, words))
            match = Match::NameWord;
        else if (TextMatch::hasEveryWord(name + QLatin1Char('|') + fold(emoji.keywords.join(u'|')),
                                         words))
            match = Match::Keyword;
        else if (TextMatch::hasEveryWord(emoji.searchable, words))
            match = Match::EnglishWord;
        if (match != Match::None)
            ranked[int(match)].append(&emoji);
    }
    // Joining the lists in rank order keeps the catalog's order within each rank.
    QList<const Emoji *> found;
    for (const QList<const Emoji *> &rank : ranked)
        found += rank;
    // Cut only after ranking, since a late emoji may rank first; a limit of 0 gives an empty list.
    if (limit >= 0 && found.size() > limit)
        found.resize(limit);
    return found;
}
