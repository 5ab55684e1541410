#pragma once

#include "models/app_error.h"

// A failure the REST client recognises: its message is the final Portuguese sentence that a
// screen shows as it is.
class ApiException : public AppError {
public:
    using AppError::AppError;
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
