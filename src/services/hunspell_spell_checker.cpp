#include "hunspell_spell_checker.h"

#include "platform/narrow_path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <hunspell.hxx>

#include <fstream>

namespace {

// Hunspell's own dictionaries write the apostrophe as ASCII; keyboards and pasted text often
// bring the typographic one.
QString plainApostrophes(QString word) {
    return word.replace(QChar(0x2019), QLatin1Char('\''));
}

} // namespace

HunspellSpellChecker::HunspellSpellChecker(QString affixPath, QString dictionaryPath,
                                           QStringList ownWords)
    : m_affixPath(std::move(affixPath))
    , m_dictionaryPath(std::move(dictionaryPath))
    , m_ownWords(std::move(ownWords)) {}

HunspellSpellChecker::~HunspellSpellChecker() = default;

std::optional<HunspellSpellChecker::Files> HunspellSpellChecker::find(const QString &language,
                                                                      const QStringList &folders) {
    for (const QString &folder : folders) {
        const QDir dir(folder);
        Files files{dir.filePath(language + QStringLiteral(".aff")),
                    dir.filePath(language + QStringLiteral(".dic"))};
        if (QFileInfo(files.affix).isFile() && QFileInfo(files.dictionary).isFile())
            return files;
    }
    return std::nullopt;
}

Hunspell *HunspellSpellChecker::loaded() {
    if (m_tried)
        return m_hunspell.get();
    m_tried = true;
    // Hunspell reports no failure to read: it would then know no word at all and mark every
    // one. It opens the files with the C++ library, so they are tried that way first.
    const QByteArray affix = NarrowPath::of(m_affixPath);
    const QByteArray dictionary = NarrowPath::of(m_dictionaryPath);
    if (affix.isEmpty() || dictionary.isEmpty() || !std::ifstream(affix.constData()).good() ||
        !std::ifstream(dictionary.constData()).good())
        return nullptr;
    m_hunspell = std::make_unique<Hunspell>(affix.constData(), dictionary.constData());
    m_utf8 = qstricmp(m_hunspell->get_dict_encoding().c_str(), "UTF-8") == 0;
    for (const QString &word : std::as_const(m_ownWords))
        m_hunspell->add(encode(word));
    return m_hunspell.get();
}

std::string HunspellSpellChecker::encode(const QString &word) const {
    const QString plain = plainApostrophes(word);
    return (m_utf8 ? plain.toUtf8() : plain.toLatin1()).toStdString();
}

QString HunspellSpellChecker::decode(const std::string &word) const {
    const QByteArray bytes = QByteArray::fromStdString(word);
    return m_utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
}

bool HunspellSpellChecker::isCorrect(const QString &word) {
    const QMutexLocker lock(&m_mutex);
    Hunspell *hunspell = loaded();
    return !hunspell || hunspell->spell(encode(word));
}

QStringList HunspellSpellChecker::suggestions(const QString &word, int max) {
    const QMutexLocker lock(&m_mutex);
    Hunspell *hunspell = loaded();
    QStringList found;
    if (!hunspell)
        return found;
    for (const std::string &suggestion : hunspell->suggest(encode(word))) {
        if (found.size() >= max)
            break;
        found.append(decode(suggestion));
    }
    return found;
}

void HunspellSpellChecker::accept(const QString &word) {
    const QMutexLocker lock(&m_mutex);
    // Before the dictionary is loaded, the word waits with the agent's own.
    if (!m_tried)
        m_ownWords.append(word);
    else if (m_hunspell)
        m_hunspell->add(encode(word));
}
