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
        auto ended = std::make_shared<bool>(false);
        QObject *context = QCoreApplication::instance();
        QObject::connect(m_sender, m_signal, context, [this, waiting, ended](Args... args) {
            if (std::exchange(*ended, true))
                return;
            m_result.emplace(std::forward<Args>(args)...);
            resumeLater(waiting);
        });
        QObject::connect(m_sender, &QObject::destroyed, context, [waiting, ended] {
            if (!std::exchange(*ended, true))
                resumeLater(waiting);
        });
    }

    Result await_resume() { return std::move(m_result); }

private:
    static void resumeLater(std::coroutine_handle<> waiting) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [waiting] { waiting.resume(); }, Qt::QueuedConnection);
    }

    QPointer<Sender> m_sender;
    void (Sender::*m_signal)(Args...);
    Result m_result;
};
