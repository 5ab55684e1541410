#pragma once

#include "typed_suggestions.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>

class AccountDirectory;
class ChatwootApi;

// "@" and the start of a name, in a private note, offers the account's agents and teams; the
// one taken goes in as a mention, which the server turns into a notification for them. Replies
// to customers offer nothing: customers cannot be notified this way.
class NoteMentions : public QObject {
    Q_OBJECT
public:
    static constexpr int maxShown = 6;

    // Registers "@" with `suggestions`. The names come from the account session of `api`, or
    // from a directory of its own for a client of no session.
    NoteMentions(ChatwootApi *api, TypedSuggestions *suggestions, QObject *parent = nullptr);

    // The composer switched between note and reply; a note reads the names if not yet read.
    void setNoteMode(bool note);

    // The agents, then the teams, with a word of the name (or the e-mail) starting with the
    // typed word, ignoring case and accents; all when nothing is typed yet.
    static QList<TypedSuggestions::Suggestion>
    forWord(const QString &word, const QList<QJsonObject> &agents, const QList<QJsonObject> &teams);

private:
    TypedSuggestions *m_suggestions;
    QPointer<AccountDirectory> m_directory;
    bool m_note = false;
};
