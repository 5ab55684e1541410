#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

class QIODevice;

// What the stand-in server answers to one request: written out as a complete HTTP/1.1
// response with a Content-Length, so the connection stays usable for the next request.
struct StandinReply {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json; charset=utf-8";
    QList<QPair<QByteArray, QByteArray>> headers; // extra headers, after Content-Type

    static StandinReply json(const QJsonObject &object, int status = 200);
    static StandinReply json(const QJsonArray &array, int status = 200);
    // The server's usual error body: {"error": text}.
    static StandinReply error(int status, const QString &text);
    // "head :ok" and friends: a status with an empty body.
    static StandinReply empty(int status = 200);
    static StandinReply notFound();
    static StandinReply unauthorized();

    void writeTo(QIODevice *socket) const;
};
