/*
 * Supplies the "@" suggestions from the account's agents and teams. The constructor registers a
 * trigger that reads the note flag and the directory at each call, so switching modes needs no new
 * registration. setNoteMode() changes the flag and starts the load, and the directory's loaded
 * signal has the suggestions reconsidered, so names that arrive after "@" was typed can still
 * appear. forWord() works from its arguments alone.
 */
#include "note_mentions.h"

#include "mention_format.h"
#include "models/json_values.h"
#include "models/text_match.h"
#include "session/account_directory.h"
#include "session/account_session.h"

#include <QCoreApplication>

namespace {

using Suggestion = TypedSuggestions::Suggestion;
using Mention = MentionText::Mention;

bool matches(const QString &word, const QStringList &texts) {
    if (word.isEmpty())
        return true;
    // Both sides go through the same folding; comparing a folded word with a raw text would miss
    // accented or capitalised names.
    const QString folded = TextMatch::folded(word);
    return std::any_of(texts.cbegin(), texts.cend(), [&folded](const QString &text) {
        return TextMatch::hasWordStarting(TextMatch::folded(text), folded);
    });
}

// The action holds its own copy of the mention, so it does not depend on the JSON lists it was
// built from.
Suggestion suggestionFor(const Mention &mention, const QString &iconName, const QString &note) {
    return {QString(), iconName, mention.name, note,
            [mention](QTextCursor &cursor) { MentionFormat::insert(cursor, mention); }};
}

} // namespace

NoteMentions::NoteMentions(ChatwootApi *api, TypedSuggestions *suggestions, QObject *parent)
    : QObject(parent)
    , m_suggestions(suggestions) {
    AccountSession *session = AccountSession::owning(api);
    // A directory made here is a child of this object. One from the session may go away earlier,
    // which is why m_directory is a QPointer and is checked before use.
    m_directory = session ? session->directory() : new AccountDirectory(api, this);
    connect(m_directory, &AccountDirectory::loaded, this, [this] { m_suggestions->reconsider(); });
    suggestions->addTrigger(u'@', 0, [this](const QString &word) -> QList<Suggestion> {
        if (!m_note || !m_directory)
            return {};
        return forWord(word, m_directory->agents(), m_directory->teams());
    });
}

void NoteMentions::setNoteMode(bool note) {
    m_note = note;
    if (note && m_directory)
        m_directory->load();
    // Needed in both directions: suggestions open from a note must be judged again once the flag
    // says reply.
    m_suggestions->reconsider();
}

QList<Suggestion> NoteMentions::forWord(const QString &word, const QList<QJsonObject> &agents,
                                        const QList<QJsonObject> &teams) {
    QList<Suggestion> found;
    for (const QJsonObject &agent : agents) {
        // The limit covers both lists together, agents first: four matching agents leave room for
        // two teams, six leave none.
        if (found.size() == maxShown)
            return found;
        const QString name =
            JsonValues::text(agent.value(QStringLiteral("available_name"))).trimmed();
        // toInteger() gives 0 for an absent or non-numeric id, and the id check below then drops
        // the entry.
        Mention mention{Mention::Kind::User, agent.value(QStringLiteral("id")).toInteger(),
                        name.isEmpty() ? JsonValues::text(agent.value(QStringLiteral("name")))
                                       : name};
        const QString email = JsonValues::text(agent.value(QStringLiteral("email")));
        if (mention.id > 0 && !mention.name.isEmpty() &&
            matches(word,
                    {mention.name, JsonValues::text(agent.value(QStringLiteral("name"))), email}))
            found.append(suggestionFor(mention, QStringLiteral("person"), email));
    }
    for (const QJsonObject &team : teams) {
        if (found.size() == maxShown)
            return found;
        const Mention mention{Mention::Kind::Team, team.value(QStringLiteral("id")).toInteger(),
                              JsonValues::text(team.value(QStringLiteral("name"))).trimmed()};
        if (mention.id > 0 && !mention.name.isEmpty() && matches(word, {mention.name}))
            found.append(suggestionFor(
                mention, QStringLiteral("groups"),
                QCoreApplication::translate("NoteMentions", "Time (todos os membros)")));
    }
    return found;
}
