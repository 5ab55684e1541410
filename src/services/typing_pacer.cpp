/*
 * Keystrokes come in through typed(), which spaces out the "on" statuses, and every way of ending
 * meets in stop(), which sends "off" only when an "on" went before it.
 */
#include "typing_pacer.h"

#include <QDeadlineTimer>

namespace {

std::chrono::milliseconds monotonicNow() {
    return std::chrono::milliseconds(QDeadlineTimer::current().deadline());
}

} // namespace

TypingPacer::TypingPacer(std::function<void(bool)> send, std::chrono::milliseconds repeat,
                         std::chrono::milliseconds idle, Clock clock, QObject *parent)
    : QObject(parent)
    , m_send(std::move(send))
    , m_repeat(repeat)
    , m_clock(clock ? std::move(clock) : Clock(&monotonicNow)) {
    m_idle.setSingleShot(true);
    m_idle.setInterval(idle);
    connect(&m_idle, &QTimer::timeout, this, &TypingPacer::stop);
}

// A chat that closes while the customer sees "typing" tells the server it stopped.
TypingPacer::~TypingPacer() {
    stop();
}

void TypingPacer::typed(bool note) {
    if (note) {
        stop();
        return;
    }
    // Each key restarts the countdown, even one that sends nothing.
    m_idle.start();
    const std::chrono::milliseconds now = m_clock();
    // With a repeat of 3 s, keys at 0, 1 and 3 s send at 0 and 3, since m_lastOn moves only on a
    // send.
    if (m_on && now - m_lastOn < m_repeat)
        return;
    m_on = true;
    m_lastOn = now;
    m_send(true);
}

void TypingPacer::stop() {
    m_idle.stop();
    if (!m_on)
        return;
    m_on = false;
    m_send(false);
}
