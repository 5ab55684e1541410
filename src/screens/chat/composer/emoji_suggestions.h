#pragma once

#include "typed_suggestions.h"

// ":" and the start of a name offer emoji: up to six, best match first, each inserted as the
// emoji itself in place of what was typed.
namespace EmojiSuggestions {

constexpr int maxShown = 6;
// Two letters at least, so that ":" in ordinary writing ("obs:a") offers nothing at once.
constexpr int minimumLength = 2;

QList<TypedSuggestions::Suggestion> forWord(const QString &word);

} // namespace EmojiSuggestions
