#pragma once

#include "standin_request.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

class StandinData;
struct StandinAccount;

// What a route handler gets: the request, the data to read or change, and the values of the
// pattern's placeholders, with the questions handlers ask about the caller and the parameters.
struct StandinCall {
    const RecordedRequest &request;
    StandinData &data;
    QString token;
    QStringList args;                  // placeholder values, in pattern order
    StandinAccount *account = nullptr; // set for account routes

    // args[index] as an integer; 0 when it is not one.
    qint64 id(qsizetype index) const;
    // The body as a JSON object; empty when it is not one.
    QJsonObject jsonBody() const;
    // The body's parameters. Rails wraps a flat JSON body under the controller's key, so a
    // client may send either {"team":{...}} or {...}: both give the inner object.
    QJsonObject params(const QString &wrapKey) const;

    // Every value of a query key, form-decoded ("+" is a blank). Keys are decoded too, so
    // "labels[]" also finds "labels%5B%5D".
    QStringList queryValues(const QString &key) const;
    // The first value of a query key; a null string when the key is absent.
    QString queryValue(const QString &key) const;

    // The user the token belongs to (the profile's id).
    qint64 userId() const;
    // Whether that user is an administrator of the call's account.
    bool isAdministrator() const;
    // Whether that user sees an inbox's conversations: administrators see every inbox, agents
    // the inboxes they are members of.
    bool seesInbox(qint64 inboxId) const;
};
