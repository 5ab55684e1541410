// The composer's spell check on a 2 000-character reply: for a text put in whole (a paste) and
// for each key typed at its end or in its middle, the time from the edit until the checks are
// answered, the marks drawn and the event loop idle, and how much of it the GUI thread spent
// working (its own CPU time). The same keys with the spell check off give the floor. The real
// composer and the system's pt_BR dictionary. Prints figures only.
#include "bench_wait.h"
#include "platform/memory_preferences.h"
#include "platform/memory_secure_store.h"
#include "screens/chat/chat_composer.h"
#include "screens/chat/composer/composer_field.h"
#include "screens/chat/composer/composer_spell_check.h"
#include "screens/chat/composer/spell_highlighter.h"
#include "services/spell_check.h"
#include "services/spell_checker.h"
#include "services/storage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

namespace {

constexpr int TextLength = 2000;
constexpr int Keys = 60;

double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// A reply as agents write them, a few words misspelt, cut at 2 000 characters.
QString replyText() {
    const QString paragraph = QStringLiteral(
        "Olá, tudo bem? Obrigado pelo contato com a nossa loja. Verifiquei o seu pedido e vi que "
        "a entrega está prevista para amanhã, mas vc pode acompanhar pelo código de rastreio "
        "que envaimos por e-mail. Caso predisse trocar o produto, responda com o número do "
        "pedido e a gente resolve rapidinho. Qualquer dúvida estou à disposição, obrigdo! ");
    QString text;
    while (text.size() < TextLength)
        text += paragraph;
    return text.left(TextLength);
}

struct Figures {
    QList<double> wall;
    QList<double> gui;
};

void print(const char *what, const Figures &figures) {
    std::printf("%-52s to idle %7.2f ms median %7.2f ms max | GUI thread %6.2f ms median %6.2f "
                "ms max\n",
                what, BenchWait::median(figures.wall), BenchWait::maximum(figures.wall),
                BenchWait::median(figures.gui), BenchWait::maximum(figures.gui));
}

SpellHighlighter *highlighterOf(ChatComposer *composer) {
    auto *check = composer->field()->findChild<ComposerSpellCheck *>();
    return check ? check->highlighter() : nullptr;
}

// Sleeps in the event loop (a busy wait would count as the GUI thread's work) until the
// checker has answered, then lets the marks be drawn.
void waitUntilIdle(ChatComposer *composer) {
    SpellHighlighter *highlighter = highlighterOf(composer);
    if (highlighter && !highlighter->isIdle()) {
        QEventLoop loop;
        QObject::connect(highlighter, &SpellHighlighter::idle, &loop, [highlighter, &loop] {
            if (highlighter->isIdle())
                loop.quit();
        });
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    QCoreApplication::processEvents();
}

// Runs the edit, then the event loop until the checks are answered and nothing is left to do.
void measure(ChatComposer *composer, const std::function<void()> &edit, Figures &figures) {
    QElapsedTimer clock;
    const double cpuBefore = threadCpuMs();
    clock.start();
    edit();
    waitUntilIdle(composer);
    figures.wall.append(double(clock.nsecsElapsed()) / 1e6);
    figures.gui.append(threadCpuMs() - cpuBefore);
}

void typeKeys(ChatComposer *composer, const char *what, bool atEnd) {
    ComposerField *field = composer->field();
    field->setTextWithCursorAtEnd(replyText());
    waitUntilIdle(composer);
    if (!atEnd) {
        QTextCursor middle = field->textCursor();
        middle.setPosition(TextLength / 2);
        field->setTextCursor(middle);
    }
    // A new word every few keys, so that each space sends one the checker has not seen.
    QString typed;
    for (int word = 0; typed.size() < Keys; ++word)
        typed += QStringLiteral(" termo") + QChar(u'a' + word % 26) + QChar(u'a' + word / 26);
    Figures figures;
    for (int key = 0; key < Keys; ++key) {
        const QChar ch = typed.at(key);
        measure(
            composer,
            [field, ch] {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
                QApplication::sendEvent(field, &press);
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
                QApplication::sendEvent(field, &release);
            },
            figures);
    }
    print(what, figures);
}

} // namespace

int main(int argc, char *argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir data;
    auto preferences = std::make_shared<MemoryPreferences>();
    Storage::useBackends(std::make_shared<MemorySecureStore>(), preferences);
    SpellCheck::useDictionary(QStringLiteral("/usr/share/hunspell"),
                              data.filePath(QStringLiteral("palavras.txt")));
    if (!SpellCheck::checker()) {
        std::printf("No pt_BR dictionary in /usr/share/hunspell (hunspell-pt-br)\n");
        return 1;
    }

    QWidget window;
    auto *composer = new ChatComposer(nullptr, 1, &window);
    window.resize(480, 300);
    composer->resize(480, 200);
    window.show();
    composer->field()->setFocus();
    {
        // Fonts and text layout get ready on the first text shown; that is not the spell check's.
        QPlainTextEdit warmUp(&window);
        warmUp.show();
        warmUp.setPlainText(replyText());
        BenchWait::until([] { return false; }, 200);
    }
    std::printf("Spell check of a %d-character reply (%d keys per row)\n", TextLength, Keys);

    Figures pasted;
    measure(
        composer, [composer] { composer->field()->setTextWithCursorAtEnd(replyText()); }, pasted);
    print("pasted, dictionary loading meanwhile (once)", pasted);

    // A composer of its own each round: the dictionary is loaded, its words are not yet known.
    Figures fresh;
    for (int round = 0; round < 10; ++round) {
        auto *other = new ChatComposer(nullptr, 2, &window);
        other->show();
        measure(
            other, [other] { other->field()->setTextWithCursorAtEnd(replyText()); }, fresh);
        delete other;
    }
    print("pasted in a new composer", fresh);

    // The right-click menu asks for suggestions on the GUI thread, once per menu.
    Figures menu;
    for (const char *word : {"vc", "obrigdo", "envaimos", "testeo", "termoab"}) {
        QElapsedTimer clock;
        clock.start();
        SpellCheck::checker()->suggestions(QString::fromLatin1(word), SpellCheck::maxSuggestions);
        menu.wall.append(double(clock.nsecsElapsed()) / 1e6);
        menu.gui.append(menu.wall.last());
    }
    print("suggestions for the right-click menu", menu);

    typeKeys(composer, "key typed at the end", true);
    typeKeys(composer, "key typed in the middle", false);
    preferences->setValue(QStringLiteral("ruv_spell_check"), false);
    emit SpellCheck::events()->enabledChanged(false);
    typeKeys(composer, "key typed at the end, spell check off (floor)", true);
    typeKeys(composer, "key typed in the middle, spell check off (floor)", false);
    return 0;
}
