#include "smoke_run.h"

#include "ui/media_module.h"
#include "ui/navigator.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

constexpr int pollMs = 100;
constexpr int patienceMs = 60000;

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
        std::printf("first screen: %s; media module: %s\n", name.constData(),
                    MediaModule::get() ? "loaded" : "missing");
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
