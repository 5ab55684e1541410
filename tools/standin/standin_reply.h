#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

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
    // A bare array of objects.
    static StandinReply json(const QList<QJsonObject> &objects);
    // The server's usual error body: {"error": text}.
    static StandinReply error(int status, const QString &text);
    // The JSON literal null, as some replies are.
    static StandinReply jsonNull();
    // "head :ok" and friends: a status with an empty body.
    static StandinReply empty(int status = 200);
    static StandinReply notFound();
    static StandinReply unauthorized();
    // A policy refusal (an agent asking for an administrator's action): 401, not 403.
    static StandinReply notAuthorized();

    void writeTo(QIODevice *socket) const;
};

// The failures of one model validation, collected in order and answered together as Rails
// does: 422 {"message": "Email is invalid, Name can't be blank", "attributes": ["email", "name"]}.
struct StandinValidation {
    QStringList messages;
    QStringList attributes;

    // Records a failure of an attribute: "phone_number", "is invalid" gives the message
    // "Phone number is invalid".
    void fail(const QString &attribute, const QString &problem);
    // The checks of a required text that no other object (id other than exceptId) may share,
    // ignoring case.
    void requireUnique(const QString &attribute, const QString &value,
                       const QList<QJsonObject> &others, qint64 exceptId = 0);
    // Only the uniqueness check, for a text that may be empty.
    void checkUnique(const QString &attribute, const QString &value,
                     const QList<QJsonObject> &others, qint64 exceptId = 0);
    bool failed() const { return !messages.isEmpty(); }
    StandinReply reply() const;
};
