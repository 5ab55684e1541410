#pragma once

#include "spell_checker.h"

#include <QMutex>

#include <memory>
#include <optional>

class Hunspell;

// A SpellChecker over a Hunspell dictionary (the .aff and .dic pair of one language), with the
// agent's own words on top. The dictionary loads on first use (a large one takes a tenth of a
// second or more), so that is best done on a worker thread; a dictionary that cannot be read
// accepts every word.
class HunspellSpellChecker : public SpellChecker {
public:
    HunspellSpellChecker(QString affixPath, QString dictionaryPath, QStringList ownWords = {});
    ~HunspellSpellChecker() override;

    // Where the pair for `language` ("pt_BR") lies in the first of `folders` that has both.
    struct Files {
        QString affix;
        QString dictionary;
    };
    static std::optional<Files> find(const QString &language, const QStringList &folders);

    bool isCorrect(const QString &word) override;
    QStringList suggestions(const QString &word, int max) override;
    void accept(const QString &word) override;

private:
    // Under the mutex: the dictionary, loaded when first needed; null if it cannot be read.
    Hunspell *loaded();
    std::string encode(const QString &word) const;
    QString decode(const std::string &word) const;

    QMutex m_mutex;
    QString m_affixPath;
    QString m_dictionaryPath;
    QStringList m_ownWords;
    bool m_tried = false;
    bool m_utf8 = true;
    std::unique_ptr<Hunspell> m_hunspell;
};
