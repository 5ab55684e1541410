#pragma once

#include <QFont>

// The font emoji are drawn in: the system's colour emoji font first (Noto Color Emoji on Linux,
// Segoe UI Emoji on Windows, Apple's on macOS), so that a text font with black-and-white
// pictures of some emoji does not win.
namespace EmojiFont {

QFont ofPixels(int pixelSize);

} // namespace EmojiFont
