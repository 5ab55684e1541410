/*
 * Turns a request's outcome into an optional text, so callers test a value instead of catching
 * exceptions themselves.
 */
#include "failure_text.h"

#include "models/app_error.h"

#include <exception>

QCoro::Task<std::optional<QString>> failureOf(QCoro::Task<> request) {
    try {
        co_await request;
    } catch (const AppError &error) {
        co_return error.message();
    } catch (const std::exception &error) {
        co_return QString::fromUtf8(error.what());
    }
    co_return std::nullopt;
}
