#include "smoke_run.h"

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
        std::printf("first screen: %s\n", name.constData());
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
