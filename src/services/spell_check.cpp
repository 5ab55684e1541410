/*
 * Holds one checker for the whole app, built on first use from the dictionary found and the
 * agent's stored words. The places to look and the checker share one static record, so replacing
 * that record makes the next use build anew. Changes to the switch and to the accepted words are
 * announced through one shared events object.
 */
#include "spell_check.h"

#include "hunspell_spell_checker.h"
#include "platform/storage_error.h"
#include "storage.h"
#include "user_dictionary.h"

#include <QCoreApplication>

namespace {

const QString language = QStringLiteral("pt_BR");

struct Places {
    std::optional<QString> folder;
    std::optional<QString> wordsPath;
    std::shared_ptr<SpellChecker> checker;
    // Set once a search was made, even one that found nothing, so a missing dictionary is not
    // looked for on every call.
    bool made = false;
};

Places &places() {
    static Places current;
    return current;
}

QString wordsPath() {
    return places().wordsPath.value_or(UserDictionary::defaultPath());
}

} // namespace

QStringList SpellCheck::dictionaryFolders() {
    QStringList folders{QCoreApplication::applicationDirPath()};
#ifndef Q_OS_WIN
    folders << QStringLiteral("/usr/share/hunspell") << QStringLiteral("/usr/share/myspell")
            << QStringLiteral("/usr/share/myspell/dicts");
#endif
    return folders;
}

std::shared_ptr<SpellChecker> SpellCheck::checker() {
    Places &current = places();
    if (current.made)
        return current.checker;
    current.made = true;
    // A folder set by useDictionary replaces the usual ones; they are not searched after it.
    const QStringList folders = current.folder ? QStringList{*current.folder} : dictionaryFolders();
    if (const auto files = HunspellSpellChecker::find(language, folders))
        current.checker = std::make_shared<HunspellSpellChecker>(
            files->affix, files->dictionary, UserDictionary(wordsPath()).words());
    return current.checker;
}

SpellCheckEvents *SpellCheck::events() {
    static SpellCheckEvents events;
    return &events;
}

QCoro::Task<bool> SpellCheck::isEnabled() {
    try {
        co_return co_await Storage::spellCheck();
    } catch (const StorageError &) {
        // Unreadable preferences: on, as it is unless turned off.
        co_return true;
    }
}

QCoro::Task<> SpellCheck::setEnabled(bool enabled) {
    co_await Storage::setSpellCheck(enabled);
    // Reached only when the store succeeded; if it throws, no composer hears of a change.
    emit events()->enabledChanged(enabled);
}

void SpellCheck::ignore(const QString &word) {
    // Without a dictionary there is nothing to teach, but the word is still announced.
    if (const std::shared_ptr<SpellChecker> current = checker())
        current->accept(word);
    emit events()->wordAccepted(word);
}

bool SpellCheck::addToDictionary(const QString &word) {
    const bool stored = UserDictionary(wordsPath()).add(word);
    // The checker reads the word list only when it is made, so a live one must be told as well.
    ignore(word);
    return stored;
}

void SpellCheck::useDictionary(QString folder, QString wordsPath) {
    // Whoever still holds the old checker keeps it alive and goes on using it.
    places() = Places{std::move(folder), std::move(wordsPath), nullptr, false};
}

void SpellCheck::reset() {
    places() = Places{};
}
