/*
 * Turns exceptions into text for the screen: failureOf awaits a request and returns its failure as
 * a value, while withServerReason extends a sentence only for an ApiException that carries a
 * reason.
 */
#include "failure_text.h"

#include "models/app_error.h"
#include "services/api_errors.h"

#include <exception>

QCoro::Task<std::optional<QString>> failureOf(QCoro::Task<> request) {
    try {
        co_await request;
    } catch (const std::exception &error) {
        co_return AppError::textOf(error);
    }
    co_return std::nullopt;
}

QString withServerReason(const QString &sentence, const std::exception &error) {
    const auto *refused = dynamic_cast<const ApiException *>(&error);
    if (!refused || !refused->reason())
        return sentence;
    return sentence + QStringLiteral(": ") + *refused->reason();
}
