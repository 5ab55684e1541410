/*
 * Builds a font of the given pixel size that tries the colour emoji families first, then the body
 * font's own families.
 */
#include "emoji_font.h"

#include "theme.h"

#include <QStringList>

namespace EmojiFont {

QFont ofPixels(int pixelSize) {
    QFont font = Theme::font(FontRole::Body);
    QStringList families{QStringLiteral("Noto Color Emoji"), QStringLiteral("Segoe UI Emoji"),
                         QStringLiteral("Apple Color Emoji")};
    families += font.families();
    font.setFamilies(families);
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace EmojiFont
