#pragma once

#include "spell_check_events.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>

class SpellChecker;

// The spell check of the composers, in Portuguese (Brazil): one dictionary for the whole app,
// found beside the program (where the Windows installers put it) or among the system's
// dictionaries, with the agent's own words on top. Without a dictionary there is no checker and
// nothing is checked.
class SpellCheck {
public:
    SpellCheck() = delete;

    static constexpr int maxSuggestions = 5;

    // The app's checker, made on first use; null when no dictionary is found.
    static std::shared_ptr<SpellChecker> checker();
    static SpellCheckEvents *events();

    // The agent's switch in Ajustes ("ruv_spell_check"), on until turned off (and when the
    // preferences cannot be read).
    static QCoro::Task<bool> isEnabled();
    // Stores the choice, then tells every composer.
    static QCoro::Task<> setEnabled(bool enabled);

    // The word is accepted until the app ends.
    static void ignore(const QString &word);
    // The word is accepted from now on, and kept in the agent's word list for later runs; false
    // when the list could not be written (the word is accepted for this run all the same).
    static bool addToDictionary(const QString &word);

    // Where the dictionary is looked for, in order.
    static QStringList dictionaryFolders();
    // Makes the checker use the dictionary in `folder` (none there: no checker) and the agent's
    // words in `wordsPath`, from the next use on (tests, benchmarks).
    static void useDictionary(QString folder, QString wordsPath);
    // Back to the app's own places, from the next use on.
    static void reset();
};
