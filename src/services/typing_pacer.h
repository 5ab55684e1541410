#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

// Turns the agent's keystrokes in one conversation into the server's typing status, without a
// request per key: "on" with the first key and again at most once per repeat interval while
// the agent keeps typing (the customer's side forgets it otherwise), "off" once the agent has
// stopped for the idle time, sent the message or turned to a private note. Notes never say
// anything: the customer must not see the agent writing one.
class TypingPacer : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<std::chrono::milliseconds()>;

    // `send` is told each status to send (true: on). The clock is the monotonic time, replaced
    // in tests.
    TypingPacer(std::function<void(bool)> send,
                std::chrono::milliseconds repeat = std::chrono::seconds(3),
                std::chrono::milliseconds idle = std::chrono::seconds(5), Clock clock = {},
                QObject *parent = nullptr);
    ~TypingPacer() override;

    // A key changed the text of a reply (false) or of a note (true).
    void typed(bool note);
    // The message went, the text was emptied, or the chat closes.
    void stop();
    bool isOn() const { return m_on; }

private:
    std::function<void(bool)> m_send;
    std::chrono::milliseconds m_repeat;
    Clock m_clock;
    QTimer m_idle;
    std::chrono::milliseconds m_lastOn{0};
    bool m_on = false;
};
