#include "common/await_task.h"
#include "composer_test_host.h"
#include "platform/fake_biometric.h"
#include "platform/memory_autostart.h"
#include "platform/memory_preferences.h"
#include "platform/memory_secure_store.h"
#include "screens/chat/composer/composer_spell_check.h"
#include "screens/chat/composer/spell_highlighter.h"
#include "screens/settings/settings_screen.h"
#include "screens/settings/spell_check_switch.h"
#include "services/biometric.h"
#include "services/spell_check.h"
#include "services/start_with_system.h"
#include "services/storage.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

using ComposerTest::Host;

namespace {

// Typed as the agent types: one key at a time (QTest::keyClicks refuses non-ASCII text).
void typeKeys(QWidget *field, const QString &text) {
    field->setFocus();
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// The words drawn with the wavy underline, in order.
QStringList markedWords(QPlainTextEdit *field) {
    QStringList words;
    for (QTextBlock block = field->document()->begin(); block.isValid(); block = block.next())
        for (const QTextLayout::FormatRange &range : block.layout()->formats())
            if (range.format.underlineStyle() == QTextCharFormat::WaveUnderline)
                words << block.text().sliced(range.start, range.length);
    return words;
}

ComposerSpellCheck *spellCheckOf(ChatComposer *composer) {
    return composer->field()->findChild<ComposerSpellCheck *>();
}

// Waits until the words typed so far are checked and their marks drawn.
bool settled(ChatComposer *composer) {
    SpellHighlighter *highlighter = spellCheckOf(composer)->highlighter();
    if (!highlighter)
        return true;
    return QTest::qWaitFor([highlighter] { return highlighter->isIdle(); }, 10000);
}

// Opens the field's menu on the first occurrence of the word, by a right click or, with the
// text cursor in the word, by the keyboard's menu key; gives the menu that opens.
QMenu *openMenu(QPlainTextEdit *field, const QString &word, bool byKeyboard = false) {
    QTextCursor cursor(field->document());
    cursor.setPosition(int(field->toPlainText().indexOf(word)) + 1);
    if (byKeyboard) {
        field->setTextCursor(cursor);
        const QPoint at = field->cursorRect().center();
        QContextMenuEvent event(QContextMenuEvent::Keyboard, at, field->mapToGlobal(at));
        QApplication::sendEvent(field, &event);
    } else {
        const QPoint at = field->cursorRect(cursor).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, field->viewport()->mapToGlobal(at));
        QApplication::sendEvent(field->viewport(), &event);
    }
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

QAction *actionOf(QMenu *menu, const QString &text) {
    for (QAction *action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

} // namespace

class SpellCheckTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void marksMisspeltWordsOnly_data();
    void marksMisspeltWordsOnly();
    void theWordBeingTypedIsMarkedOnceLeft();
    void theMenuOffersTheFix_data();
    void theMenuOffersTheFix();
    void aWordTheAgentAcceptsIsNoLongerMarked_data();
    void aWordTheAgentAcceptsIsNoLongerMarked();
    void theSwitchInAjustesTurnsItOffAndOn();
    void noDictionaryNoCheck();
    void aDictionaryInAFolderOfAnyName();

private:
    void useDictionary(const QString &folder = QStringLiteral(RUV_TEST_DICTIONARY_DIR));

    std::shared_ptr<MemoryPreferences> m_preferences;
    std::unique_ptr<QTemporaryDir> m_data;
};

void SpellCheckTest::init() {
    m_preferences = std::make_shared<MemoryPreferences>();
    Storage::useBackends(std::make_shared<MemorySecureStore>(), m_preferences);
    Biometric::setBackend(std::make_unique<FakeBiometric>());
    StartWithSystem::setBackend(std::make_unique<MemoryAutostart>());
    m_data = std::make_unique<QTemporaryDir>();
    useDictionary();
}

void SpellCheckTest::cleanup() {
    SpellCheck::reset();
    Biometric::setBackend(nullptr);
    StartWithSystem::setBackend(nullptr);
    Storage::resetBackends();
}

void SpellCheckTest::useDictionary(const QString &folder) {
    SpellCheck::useDictionary(folder, m_data->filePath(QStringLiteral("palavras.txt")));
}

void SpellCheckTest::marksMisspeltWordsOnly_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("marked");
    QTest::newRow("slang and a typo")
        << "vc ficou obrigdo, obrigado você " << QStringList{"vc", "obrigdo"};
    QTest::newRow("capitals, accents, hyphens")
        << "Obrigado! Você já viu o guarda-chuva? Atendimento d'água. " << QStringList{};
    QTest::newRow("not prose") << "veja https://exemplo.com.br/pagna ou www.lojaa.com "
                                  "@fulanoo /bomdia :sorriso: #pedidoo abc123 "
                               << QStringList{};
    QTest::newRow("several lines") << "bom dia\nobrigdo pelo contatoo\n"
                                   << QStringList{"obrigdo", "contatoo"};
}

void SpellCheckTest::marksMisspeltWordsOnly() {
    QFETCH(QString, typed);
    QFETCH(QStringList, marked);
    Host host(nullptr);
    // Line breaks by Alt+Enter, as the agent makes them; the rest key by key.
    const QStringList lines = typed.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(host.composer->field(), Qt::Key_Return, Qt::AltModifier);
        typeKeys(host.composer->field(), lines[i]);
    }
    QVERIFY(settled(host.composer));
    QTRY_COMPARE(markedWords(host.composer->field()), marked);
}

// A word is not marked while it is still being written, only once the agent goes on.
void SpellCheckTest::theWordBeingTypedIsMarkedOnceLeft() {
    Host host(nullptr);
    ComposerField *field = host.composer->field();
    typeKeys(field, QStringLiteral("bom dia obrigdo"));
    QVERIFY(settled(host.composer));
    QCOMPARE(markedWords(field), QStringList());
    typeKeys(field, QStringLiteral(" "));
    QTRY_COMPARE(markedWords(field), QStringList{"obrigdo"});

    // Back into the word: marked again only after leaving it.
    QTest::keyClick(field, Qt::Key_Left);
    QTest::keyClick(field, Qt::Key_Backspace);
    QVERIFY(settled(host.composer));
    QCOMPARE(markedWords(field), QStringList());
    QTest::keyClick(field, Qt::Key_Home);
    QTRY_COMPARE(markedWords(field), QStringList{"obrigd"});

    // Text put in whole (a draft, a canned response) is checked whole.
    host.composer->field()->setTextWithCursorAtEnd(QStringLiteral("obrigado vc"));
    QVERIFY(settled(host.composer));
    QTRY_COMPARE(markedWords(field), QStringList{"vc"});
}

void SpellCheckTest::theMenuOffersTheFix_data() {
    QTest::addColumn<bool>("byKeyboard");
    QTest::newRow("right click") << false;
    QTest::newRow("menu key") << true;
}

void SpellCheckTest::theMenuOffersTheFix() {
    QFETCH(bool, byKeyboard);
    Host host(nullptr);
    ComposerField *field = host.composer->field();
    typeKeys(field, QStringLiteral("muito obrigdo pelo contato"));
    QVERIFY(settled(host.composer));
    QTRY_COMPARE(markedWords(field), QStringList{"obrigdo"});

    QMenu *menu = openMenu(field, QStringLiteral("obrigdo"), byKeyboard);
    QVERIFY(menu);
    const QList<QAction *> actions = menu->actions();
    QStringList suggestions;
    for (QAction *action : actions) {
        if (action->isSeparator())
            break;
        suggestions << action->text();
    }
    QVERIFY2(suggestions.contains(QStringLiteral("obrigado")), qPrintable(suggestions.join(',')));
    QVERIFY(suggestions.size() <= SpellCheck::maxSuggestions);
    QVERIFY(actionOf(menu, QStringLiteral("Adicionar ao dicionário")));
    QVERIFY(actionOf(menu, QStringLiteral("Ignorar")));
    // The field's own entries stay below.
    QVERIFY(actions.size() > suggestions.size() + 4);

    actionOf(menu, QStringLiteral("obrigado"))->trigger();
    menu->close();
    QCOMPARE(field->toPlainText(), QStringLiteral("muito obrigado pelo contato"));
    QVERIFY(settled(host.composer));
    QTRY_COMPARE(markedWords(field), QStringList());
    // One undo brings the typed word back.
    field->undo();
    QCOMPARE(field->toPlainText(), QStringLiteral("muito obrigdo pelo contato"));

    // A right word has the field's own menu only.
    bool shown = false;
    bool offered = false;
    QTimer::singleShot(0, [&] {
        if (auto *own = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            shown = true;
            offered = actionOf(own, QStringLiteral("Ignorar"));
            own->close();
        }
    });
    openMenu(field, QStringLiteral("contato"), byKeyboard);
    QTRY_VERIFY(shown);
    QVERIFY(!offered);
}

void SpellCheckTest::aWordTheAgentAcceptsIsNoLongerMarked_data() {
    QTest::addColumn<QString>("choice");
    QTest::addColumn<bool>("kept");
    QTest::newRow("added to the dictionary") << "Adicionar ao dicionário" << true;
    QTest::newRow("ignored") << "Ignorar" << false;
}

// The word stops being marked in every open composer; an added one stays accepted when the app
// starts again, an ignored one does not.
void SpellCheckTest::aWordTheAgentAcceptsIsNoLongerMarked() {
    QFETCH(QString, choice);
    QFETCH(bool, kept);
    Host host(nullptr);
    Host other(nullptr);
    typeKeys(host.composer->field(), QStringLiteral("o Zaptel chegou "));
    typeKeys(other.composer->field(), QStringLiteral("pergunte ao Zaptel "));
    QVERIFY(settled(host.composer) && settled(other.composer));
    QTRY_COMPARE(markedWords(host.composer->field()), QStringList{"Zaptel"});
    QTRY_COMPARE(markedWords(other.composer->field()), QStringList{"Zaptel"});

    QMenu *menu = openMenu(host.composer->field(), QStringLiteral("Zaptel"));
    QVERIFY(menu);
    actionOf(menu, choice)->trigger();
    menu->close();
    QVERIFY(settled(host.composer) && settled(other.composer));
    QTRY_COMPARE(markedWords(host.composer->field()), QStringList());
    QTRY_COMPARE(markedWords(other.composer->field()), QStringList());

    // The next run of the app: a new dictionary with the agent's stored words.
    SpellCheck::reset();
    useDictionary();
    Host next(nullptr);
    typeKeys(next.composer->field(), QStringLiteral("o Zaptel chegou "));
    QVERIFY(settled(next.composer));
    QTRY_COMPARE(markedWords(next.composer->field()), kept ? QStringList() : QStringList{"Zaptel"});
}

void SpellCheckTest::theSwitchInAjustesTurnsItOffAndOn() {
    Host host(nullptr);
    typeKeys(host.composer->field(), QStringLiteral("vc chegou "));
    QVERIFY(settled(host.composer));
    QTRY_COMPARE(markedWords(host.composer->field()), QStringList{"vc"});

    SettingsScreen settings;
    settings.show();
    QVERIFY(settings.spellCheckRow()->isChecked()); // on unless turned off
    QTest::mouseClick(settings.spellCheckRow(), Qt::LeftButton);
    QTRY_COMPARE(markedWords(host.composer->field()), QStringList());
    QCOMPARE(m_preferences->entries().value(QStringLiteral("ruv_spell_check")), QVariant(false));
    // Off, the menu is the field's own.
    QVERIFY(!spellCheckOf(host.composer)->highlighter());

    // A composer opened later starts from the stored choice, and so does Ajustes.
    Host later(nullptr);
    typeKeys(later.composer->field(), QStringLiteral("vc chegou "));
    QVERIFY(!spellCheckOf(later.composer)->highlighter());
    QCOMPARE(markedWords(later.composer->field()), QStringList());
    SettingsScreen again;
    QVERIFY(!again.spellCheckRow()->isChecked());

    QTest::mouseClick(again.spellCheckRow(), Qt::LeftButton);
    QVERIFY(settled(host.composer) && settled(later.composer));
    QTRY_COMPARE(markedWords(host.composer->field()), QStringList{"vc"});
    QTRY_COMPARE(markedWords(later.composer->field()), QStringList{"vc"});
}

// A machine without the dictionary: no marks and the field's own menu, and nothing said.
void SpellCheckTest::noDictionaryNoCheck() {
    useDictionary(m_data->filePath(QStringLiteral("nenhum")));
    Host host(nullptr);
    typeKeys(host.composer->field(), QStringLiteral("vc obrigdo "));
    QVERIFY(!spellCheckOf(host.composer)->highlighter());
    QCOMPARE(markedWords(host.composer->field()), QStringList());
    QCOMPARE(host.toast(), QString());
}

// The program's folder may have any name (the agent's user name is in it on Windows), even
// letters the system's 8-bit code page has not.
void SpellCheckTest::aDictionaryInAFolderOfAnyName() {
    const QString folder = m_data->filePath(QStringLiteral("Programas de João Жуков"));
    QVERIFY(QDir().mkpath(folder));
    for (const QString &name : {QStringLiteral("pt_BR.aff"), QStringLiteral("pt_BR.dic")})
        QVERIFY(QFile::copy(QStringLiteral(RUV_TEST_DICTIONARY_DIR "/") + name,
                            QDir(folder).filePath(name)));
    useDictionary(folder);
    Host host(nullptr);
    typeKeys(host.composer->field(), QStringLiteral("vc chegou, obrigado "));
    QVERIFY(settled(host.composer));
    QTRY_COMPARE(markedWords(host.composer->field()), QStringList{"vc"});
}

QTEST_MAIN(SpellCheckTest)
#include "tst_spell_check.moc"
