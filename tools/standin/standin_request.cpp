/*
 * Copies an incoming HTTP request into a plain record that outlives it. The path is stored
 * decoded, so "/a%20b" becomes "/a b", while the query keeps its escapes.
 */
#include "standin_request.h"

#include <QHttpServerRequest>
#include <QMetaEnum>
#include <QUrl>

QByteArray RecordedRequest::header(QByteArrayView name) const {
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

static QByteArray methodName(QHttpServerRequest::Method method) {
    // The enum key "Get" becomes "GET"; a value without a key gives a null pointer, hence
    // "UNKNOWN".
    const char *key = QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(int(method));
    return key ? QByteArray(key).toUpper() : QByteArrayLiteral("UNKNOWN");
}

RecordedRequest RecordedRequest::fromHttp(const QHttpServerRequest &request) {
    const QUrl url = request.url();
    RecordedRequest recorded;
    recorded.method = methodName(request.method());
    recorded.path = url.path(QUrl::FullyDecoded);
    recorded.query = url.query(QUrl::FullyEncoded).toUtf8();
    recorded.headers = request.headers();
    recorded.body = request.body();
    return recorded;
}
