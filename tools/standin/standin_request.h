#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>

class QHttpServerRequest;

// One request as the stand-in server received it, kept for assertions in tests.
struct RecordedRequest {
    QByteArray method; // "GET", "POST", ...
    QString path;      // decoded path, e.g. "/api/v1/profile"
    // raw query string as received (no leading '?'), percent escapes kept; QUrl's parsing
    // decodes escapes of unreserved characters ("%7E" -> "~") and writes hex in capitals
    QByteArray query;
    QList<QPair<QByteArray, QByteArray>> headers; // as received, in order
    QByteArray body;

    // Case-insensitive lookup of the first header with this name; empty if there is none.
    QByteArray header(QByteArrayView name) const;

    static RecordedRequest fromHttp(const QHttpServerRequest &request);
};
