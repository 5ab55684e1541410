#pragma once

#include <QString>
#include <QStringList>

// Text as searches compare it: "João" is found by "joao", "Coração" by "CORACAO".
namespace TextFold {

// Lower case without accents.
QString folded(const QString &text);
// Whether a word of `text` (folded) starts with `word` (folded).
bool hasWordStarting(const QString &text, const QString &word);
// Whether every one of `words` starts a word of `text`.
bool hasEveryWord(const QString &text, const QStringList &words);

} // namespace TextFold
