#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One emoji as the picker and the ":" suggestions offer it.
struct Emoji {
    QString glyph;
    int group = 0;        // Unicode's keyboard group (smileys, people, animals, ...)
    QString name;         // Portuguese where Unicode has it, else English
    QStringList keywords; // Portuguese
    QString englishName;
    QString searchable; // name, keywords and English name, folded for search, "|"-joined
};

// The emoji a keyboard offers, in Unicode's keyboard order, made at build time from Unicode's
// data (emoji-test.txt and CLDR's Portuguese annotations) and compiled into the program.
class EmojiCatalog {
public:
    // Parses the build's list: one emoji a line, tab-separated fields (see cmake/emoji_data.cmake).
    explicit EmojiCatalog(const QByteArray &list);
    // The program's own list, read once.
    static const EmojiCatalog &instance();

    const QList<Emoji> &all() const { return m_emoji; }
    const Emoji *find(const QString &glyph) const;
    // The emoji whose Portuguese or English names and keywords have, for every word of the
    // query, a word starting with it, ignoring case and accents ("coracao" finds "coração");
    // those whose name starts with the query first, then by their name's words, their
    // keywords, their English name, each in keyboard order. Empty query: none. `limit` < 0:
    // all.
    QList<const Emoji *> search(const QString &query, int limit = -1) const;

    // Lower case without accents, as the search compares.
    static QString fold(const QString &text);

private:
    QList<Emoji> m_emoji;
};
