/*
 * Turns a typed word into emoji suggestions from the catalog, each with an action that inserts the
 * glyph at the cursor and then records it as recently used.
 */
#include "emoji_suggestions.h"

#include "emoji_catalog.h"
#include "recent_emoji.h"

#include <QTextCursor>

namespace EmojiSuggestions {

QList<TypedSuggestions::Suggestion> forWord(const QString &word) {
    // Names are words: ":)" or ":/" is punctuation, not a search.
    for (const QChar c : word)
        if (!c.isLetterOrNumber() && c != u'_' && c != u'-' && c != u'+')
            return {};
    QList<TypedSuggestions::Suggestion> found;
    for (const Emoji *emoji : EmojiCatalog::instance().search(word, maxShown)) {
        // The action keeps its own copy of the glyph, as it runs after this function has returned.
        const QString glyph = emoji->glyph;
        found.append({glyph, {}, emoji->name, {}, [glyph](QTextCursor &cursor) {
                          cursor.insertText(glyph);
                          RecentEmoji::use(glyph);
                      }});
    }
    return found;
}

} // namespace EmojiSuggestions
