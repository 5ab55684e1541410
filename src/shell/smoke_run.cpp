#include "smoke_run.h"

#include "services/spell_check.h"
#include "services/spell_checker.h"
#include "ui/media_module.h"
#include "ui/navigator.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

constexpr int pollMs = 100;
constexpr int patienceMs = 60000;

// The dictionary the installers put beside the program, found and read.
const char *spellCheckState() {
    const std::shared_ptr<SpellChecker> checker = SpellCheck::checker();
    if (!checker)
        return "no dictionary";
    const bool works = checker->isCorrect(QStringLiteral("você")) &&
                       !checker->isCorrect(QStringLiteral("obrigdo"));
    return works ? "pt_BR" : "unreadable dictionary";
}

} // namespace

SmokeRun::SmokeRun(QObject *parent)
    : QObject(parent)
    , m_checksLeft(patienceMs / pollMs) {
    connect(&m_poll, &QTimer::timeout, this, &SmokeRun::check);
    m_poll.start(pollMs);
}

void SmokeRun::check() {
    const Navigator *navigator = Navigator::current();
    const QWidget *top = navigator ? navigator->top() : nullptr;
    const QByteArray name = top ? QByteArray(top->metaObject()->className()) : QByteArray();
    if (!name.isEmpty() && name != "Gate") {
        // The media module is loaded on demand, so a missing piece of it would only show when an
        // agent first plays a voice message; the smoke run loads it now.
        std::printf("first screen: %s; media module: %s; spell check: %s\n", name.constData(),
                    MediaModule::get() ? "loaded" : "missing", spellCheckState());
        std::fflush(stdout);
        m_poll.stop();
        QCoreApplication::exit(0);
    } else if (--m_checksLeft <= 0) {
        std::printf("no screen past the gate after %d s\n", patienceMs / 1000);
        std::fflush(stdout);
        m_poll.stop();
        QCoreApplication::exit(1);
    }
}
