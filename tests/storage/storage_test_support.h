#pragma once

#include <QCoroTask>
#include <QString>

#include <exception>
#include <optional>

// Runs a task to its end on a nested event loop and gives its result, rethrowing what it
// threw: QCoro 0.8's waitFor() alone never returns from a task that throws.
template <typename T> T run(QCoro::Task<T> task) {
    std::exception_ptr error;
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
    QCoro::waitFor([&]() -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await task;
                result = true;
            } else {
                result = co_await task;
            }
        } catch (...) {
            error = std::current_exception();
        }
    }());
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}

// Text of at least `bytes` UTF-8 bytes made of 2-, 3- and 4-byte characters after one ASCII
// one, so that fixed-size cuts land inside characters at varying offsets.
inline QString multiByteText(qsizetype bytes) {
    const QString group = QStringLiteral("ç€😀"); // 9 bytes
    return QStringLiteral("x") + group.repeated((bytes - 1 + 8) / 9);
}
