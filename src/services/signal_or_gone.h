#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QPointer>

#include <coroutine>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

// Awaits one emission of a signal, or the destruction of its sender, whichever comes first:
// empty when the sender was destroyed. Unlike a plain signal wait, a sender that goes away
// does not leave the waiting code suspended for ever.
//
// The wait always resumes on a later turn of the event loop, never inside the signal: these
// signals come from aborts and destructors, and whatever is being torn down there must be gone
// before any code that waited on it runs again (its QPointer guards then read null).
template <typename Sender, typename... Args> class SignalOrGone {
public:
    using Result = std::optional<std::tuple<std::remove_cvref_t<Args>...>>;

    SignalOrGone(Sender *sender, void (Sender::*signal)(Args...))
        : m_sender(sender)
        , m_signal(signal) {}

    bool await_ready() const noexcept { return !m_sender; }

    void await_suspend(std::coroutine_handle<> waiting) {
        // Whichever comes first ends the wait and cuts both connections, so a long-lived
        // sender does not collect them.
        auto wait = std::make_shared<Connections>();
        auto finish = [wait] {
            if (std::exchange(wait->ended, true))
                return false;
            QObject::disconnect(wait->signal);
            QObject::disconnect(wait->gone);
            // The handles keep the connections' records, and with them these lambdas, alive.
            wait->signal = {};
            wait->gone = {};
            return true;
        };
        QObject *context = QCoreApplication::instance();
        wait->signal =
            QObject::connect(m_sender, m_signal, context, [this, waiting, finish](Args... args) {
                if (!finish())
                    return;
                m_result.emplace(std::forward<Args>(args)...);
                resumeLater(waiting);
            });
        wait->gone = QObject::connect(m_sender, &QObject::destroyed, context, [waiting, finish] {
            if (finish())
                resumeLater(waiting);
        });
    }

    Result await_resume() { return std::move(m_result); }

private:
    struct Connections {
        bool ended = false;
        QMetaObject::Connection signal;
        QMetaObject::Connection gone;
    };

    static void resumeLater(std::coroutine_handle<> waiting) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [waiting] { waiting.resume(); }, Qt::QueuedConnection);
    }

    QPointer<Sender> m_sender;
    void (Sender::*m_signal)(Args...);
    Result m_result;
};
