#pragma once

#include "models/app_error.h"

#include <QUrl>

#include <optional>

#include <utility>

// A failure the REST client recognises: its message is the final Portuguese sentence that a
// screen shows as it is.
class ApiException : public AppError {
public:
    using AppError::AppError;
    ApiException(QString message, std::optional<QString> reason)
        : AppError(std::move(message))
        , m_reason(std::move(reason)) {}
    // The server's own explanation of a refusal, when it gave one (the message includes it).
    const std::optional<QString> &reason() const { return m_reason; }

private:
    std::optional<QString> m_reason;
};

// The reply was not complete within the request's total deadline.
class TimeoutError : public AppError {
public:
    using AppError::AppError;
};

// No usable reply: refused or dropped connection, name resolution, TLS, a redirect away from
// the server's own origin.
class TransportError : public AppError {
public:
    using AppError::AppError;
};

// A redirect away from the server's own origin, not followed (the token stays with its server).
class RedirectRefused : public TransportError {
public:
    RedirectRefused(QString message, QUrl target)
        : TransportError(std::move(message))
        , m_target(std::move(target)) {}
    const QUrl &target() const { return m_target; }

private:
    QUrl m_target;
};

// The server no longer accepts the account's token (revoked or replaced): every request of the
// account will fail the same way until the agent enters a new one. A refusal for lack of rights
// ("You are not authorized to do this action") is an ordinary ApiException.
class TokenRefused : public ApiException {
public:
    TokenRefused()
        : ApiException(QStringLiteral("Token recusado pelo servidor")) {}
};

// The address was given with http:// and its server sends everything to the same host over
// https://: the address to use instead.
class HttpsRequired : public ApiException {
public:
    HttpsRequired(QString message, QString address)
        : ApiException(std::move(message))
        , m_address(std::move(address)) {}
    const QString &address() const { return m_address; }

private:
    QString m_address;
};

// A local file to upload could not be opened or read; the message is the file system's.
class FileAccessError : public AppError {
public:
    using AppError::AppError;
};

// The request was abandoned before its reply arrived: its client was dropped or the screen
// that made it closed. Code that sees it has nothing to show; it only unwinds.
class RequestCancelled : public AppError {
public:
    RequestCancelled()
        : AppError(QStringLiteral("Pedido cancelado.")) {}
};
