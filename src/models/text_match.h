#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// How an agent's typed text finds names, phones and message text: without regard to case or
// accents ("sergio" finds "Sérgio"), and a number typed with or without its punctuation finds
// a phone ("(15) 98767" finds "+5515987678959").
namespace TextMatch {

// Lower case without accents.
QString folded(const QString &text);
QString digitsOf(const QString &text);
// The digits of a query that reads as a phone number (digits, blanks and + - ( ) . only, at
// least three digits); empty for any other query.
QString phoneDigitsOf(const QString &query);
// Whether a word of `text` (folded) starts with `word` (folded).
bool hasWordStarting(const QString &text, const QString &word);
// Whether every one of `words` starts a word of `text`.
bool hasEveryWord(const QString &text, const QStringList &words);
// Where `query` (folded, as typed) occurs in `text`: start and length of each occurrence in
// `text` itself, left to right, not overlapping. Empty for a blank query.
QList<std::pair<int, int>> occurrences(const QString &text, const QString &query);

} // namespace TextMatch
