/*
 * Drives one request from its start to an HttpResult or an exception, as a coroutine. Handlers
 * that must stop the reply note the reason in local variables and abort it. Once the reply has
 * ended, run turns those reasons, then cancellation, then connection errors into exceptions; what
 * remains is an answer, HTTP error statuses included. The body stays as received until utf8 or
 * text converts it.
 */
#include "http_exchange.h"

#include "api_errors.h"
#include "network_error_text.h"
#include "signal_or_gone.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QTimer>

#include <optional>

namespace {

const char *const abandonedProperty = "ruvAbandoned";

QString scrubbed(QString text, const QString &secret) {
    // An empty search string matches between characters, so without this check the mask would be
    // spread through the whole text.
    if (!secret.isEmpty())
        text.replace(secret, QStringLiteral("***"));
    return text;
}

} // namespace

QByteArray HttpResult::utf8() const {
    // Quotes around the value are optional: charset=ISO-8859-1 and charset="ISO-8859-1" both
    // capture ISO-8859-1.
    static const QRegularExpression charsetPattern(
        QStringLiteral("charset\\s*=\\s*\"?([^\";\\s]+)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto match = charsetPattern.match(QString::fromLatin1(contentType));
    if (match.hasMatch()) {
        const QByteArray charset = match.captured(1).toLatin1();
        // An unknown name gives an invalid decoder, and the body is then returned unchanged.
        QStringDecoder decoder(charset.constData());
        // Only a body in another character set pays for a conversion.
        if (decoder.isValid() && charset.compare("utf-8", Qt::CaseInsensitive) != 0 &&
            charset.compare("utf8", Qt::CaseInsensitive) != 0)
            return QString(decoder.decode(body)).toUtf8();
    }
    return body;
}

QString HttpResult::text() const {
    return QString::fromUtf8(utf8());
}

void HttpExchange::abandon(QNetworkReply *reply) {
    // Set before the abort, which can signal the end at once and let run go on. On a reply already
    // finished the abort changes nothing, and this mark alone makes run throw.
    reply->setProperty(abandonedProperty, true);
    reply->abort();
}

// A missing port counts as the scheme's default: an https address without one equals the same
// address with port 443.
bool HttpExchange::sameOrigin(const QUrl &a, const QUrl &b) {
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(a.scheme() == QLatin1String("https") ? 443 : 80) ==
               b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

QCoro::Task<HttpResult> HttpExchange::run(QNetworkAccessManager &manager, QNetworkRequest request,
                                          Starter start, std::chrono::milliseconds deadline,
                                          QString secret, Deadline kind) {
    // Qt then holds each redirect until redirectAllowed is emitted, so the target is checked
    // before the headers go there.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    const QUrl origin = request.url();
    QPointer<QNetworkReply> reply = start(manager, request);

    bool timedOut = false;
    std::optional<QUrl> leftOrigin;
    // The timer is also the context of both handlers: deleting it ends them.
    QPointer<QTimer> timer = new QTimer(reply);
    timer->setSingleShot(true);
    // Each hop is compared with the first request's address, not the previous hop's. A relative
    // target such as "/login" resolves to the same origin and is followed.
    QObject::connect(reply, &QNetworkReply::redirected, timer, [&, origin](const QUrl &target) {
        if (sameOrigin(origin, origin.resolved(target))) {
            emit reply->redirectAllowed();
        } else {
            leftOrigin = origin.resolved(target);
            reply->abort();
        }
    });
    // A total deadline unless told otherwise: Qt's own transfer timeout only measures
    // inactivity.
    QObject::connect(timer, &QTimer::timeout, timer, [&] {
        timedOut = true;
        reply->abort();
    });
    timer->start(deadline);
    if (kind == Deadline::Inactivity) {
        // With a deadline of 30 seconds, progress at second 29 moves the end to second 59.
        const auto moved = [&timer, deadline] { timer->start(deadline); };
        QObject::connect(reply, &QNetworkReply::uploadProgress, timer, moved);
        QObject::connect(reply, &QNetworkReply::downloadProgress, timer, moved);
    }
    bool tooLarge = false;
    const auto refuseTooLarge = [&](qint64 size) {
        if (size > maxBodyBytes && !tooLarge) {
            tooLarge = true;
            reply->abort();
        }
    };
    // A missing length converts to 0 and passes here; the count of received bytes below then
    // catches a body over 33554432 bytes.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, timer, [&] {
        refuseTooLarge(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, timer,
                     [&](qint64 received, qint64) { refuseTooLarge(received); });

    // Ends when the reply finishes or is destroyed unfinished (its manager went with the
    // client that owned it).
    if (!reply->isFinished()) {
        // A reply already finished would not signal again, hence the check before waiting.
        SignalOrGone ended(reply.get(), &QNetworkReply::finished);
        co_await ended;
    }

    const auto cleanup = qScopeGuard([reply] {
        if (reply)
            reply->deleteLater();
    });
    // The handlers refer to variables of this coroutine, so they must be gone before it ends. If
    // the reply was destroyed, its child timer went with it and this pointer is null.
    delete timer;

    // The noted reasons are tested first, because their aborts also leave OperationCanceledError,
    // which would read as a plain cancellation below.
    if (timedOut)
        throw TimeoutError(QStringLiteral("Tempo esgotado ao falar com o servidor."));
    if (leftOrigin)
        throw RedirectRefused(
            QStringLiteral("O servidor redirecionou para outro endereço; pedido recusado."),
            *leftOrigin);
    if (tooLarge)
        throw TransportError(QStringLiteral("Resposta do servidor grande demais."));
    // Destroyed unfinished, or abandoned by its client: nobody waits for an answer any more.
    if (!reply || reply->property(abandonedProperty).toBool() ||
        reply->error() == QNetworkReply::OperationCanceledError)
        throw RequestCancelled();

    HttpResult result;
    // Stays 0 when no HTTP answer came. A 404 has Qt error 203 and is returned as a result, while
    // a 200 cut off midway has error 2 and throws.
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (result.status == 0 || (reply->error() != QNetworkReply::NoError && reply->error() < 100)) {
        // Errors below 100 are connection-level: no HTTP answer to read. Qt's text of them is
        // English, and may carry the whole address with its secrets.
        throw TransportError(scrubbed(NetworkErrorText::of(reply->error(), origin.host()), secret));
    }
    result.body = reply->readAll();
    result.contentType = reply->rawHeader("Content-Type");
    co_return result;
}
