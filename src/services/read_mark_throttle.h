#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

// Marks one conversation read while the agent sees it, at most once per interval: the first
// mark goes at once, later ones within the interval become one mark at its end, so a burst of
// incoming messages costs one request and the last of them is still covered.
class ReadMarkThrottle : public QObject {
    Q_OBJECT
public:
    using Mark = std::function<void()>;

    explicit ReadMarkThrottle(Mark mark,
                              std::chrono::milliseconds interval = std::chrono::seconds(5),
                              QObject *parent = nullptr);

    // The agent saw something new in the conversation.
    void seen();
    // A mark is waiting for the interval to end.
    bool isPending() const { return m_trailing.isActive(); }

private:
    void markNow();

    Mark m_mark;
    std::chrono::milliseconds m_interval;
    QElapsedTimer m_sinceLast;
    QTimer m_trailing;
};
