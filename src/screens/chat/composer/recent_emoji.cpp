#include "recent_emoji.h"

#include "services/storage.h"

#include <exception>

namespace {

const QString key = QStringLiteral("ruv_recent_emoji");

struct Recent {
    QStringList glyphs;
    bool loaded = false;
};

Recent &recent() {
    static Recent state;
    return state;
}

// Once the stored list is known (and merged after the ones used meanwhile), the list as it is
// then replaces it.
QCoro::Task<> store() {
    co_await RecentEmoji::load();
    try {
        co_await Storage::setPreferenceTexts(key, recent().glyphs);
    } catch (const std::exception &) {
        // Recent emoji are a convenience: a store that cannot be written loses them only.
    }
}

} // namespace

QCoro::Task<QStringList> RecentEmoji::load() {
    if (!recent().loaded) {
        QStringList stored;
        try {
            stored = co_await Storage::preferenceTexts(key);
        } catch (const std::exception &) {
        }
        if (!recent().loaded) {
            // An emoji used while the list was being read comes first.
            for (const QString &glyph : std::as_const(stored))
                if (!recent().glyphs.contains(glyph) && recent().glyphs.size() < maxKept)
                    recent().glyphs.append(glyph);
            recent().loaded = true;
        }
    }
    // QCoro 0.8 moves from what co_return names: hand out a copy.
    const QStringList glyphs = recent().glyphs;
    co_return glyphs;
}

QStringList RecentEmoji::current() {
    return recent().glyphs;
}

void RecentEmoji::use(const QString &glyph) {
    QStringList &glyphs = recent().glyphs;
    glyphs.removeAll(glyph);
    glyphs.prepend(glyph);
    while (glyphs.size() > maxKept)
        glyphs.removeLast();
    store();
}
