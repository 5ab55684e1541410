#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// The complete answer of one HTTP request.
struct HttpResult {
    int status = 0;
    QByteArray body;
    QByteArray contentType;

    // The body decoded in the character set the reply declares (UTF-8 when it declares none).
    QString text() const;
    // The same, as UTF-8 bytes (the body itself unless it declares another character set).
    QByteArray utf8() const;
};

// Runs one request to completion with a total deadline. Replies never follow a redirect to
// another scheme, host or port, so the access token in the headers stays with its server.
class HttpExchange {
public:
    using Starter =
        std::function<QNetworkReply *(QNetworkAccessManager &, const QNetworkRequest &)>;

    // What the deadline measures: the whole exchange, or a stretch with no byte moving either
    // way (an upload of a big file may take long, as long as it moves).
    enum class Deadline { Total, Inactivity };

    // The largest reply body read; a bigger one is refused before it is taken in, so a broken
    // or hostile server cannot fill the memory.
    static constexpr qint64 maxBodyBytes = 32 * 1024 * 1024;

    // Throws TimeoutError when the deadline passes and TransportError when no reply arrives or
    // its body is too large. `secret` is scrubbed from every error text.
    static QCoro::Task<HttpResult> run(QNetworkAccessManager &manager, QNetworkRequest request,
                                       Starter start, std::chrono::milliseconds deadline,
                                       QString secret, Deadline kind = Deadline::Total);

    static bool sameOrigin(const QUrl &a, const QUrl &b);

    // The reply's owner went: the request ends with RequestCancelled even when its answer is
    // already in, so that no code of the owner runs after it.
    static void abandon(QNetworkReply *reply);
};
