/*
 * Answers what route handlers ask about a request: its ids, its body and query parameters, and
 * what the caller may see. Everything is worked out afresh from the request and the data on each
 * call, and malformed input gives zero or empty values, not errors.
 */
#include "standin_call.h"

#include "standin_data.h"

#include <QJsonArray>
#include <QJsonDocument>

qint64 StandinCall::id(qsizetype index) const {
    return index < args.size() ? args.at(index).toLongLong() : 0;
}

QJsonObject StandinCall::jsonBody() const {
    return QJsonDocument::fromJson(request.body).object();
}

QJsonObject StandinCall::params(const QString &wrapKey) const {
    const QJsonObject body = jsonBody();
    const QJsonValue wrapped = body.value(wrapKey);
    return wrapped.isObject() ? wrapped.toObject() : body;
}

static QString formDecoded(QByteArray text) {
    // Blanks come first, so an encoded plus survives: "a+b%2Bc" becomes "a b+c".
    text.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text));
}

QStringList StandinCall::queryValues(const QString &key) const {
    QStringList values;
    for (const QByteArray &pair : request.query.split('&')) {
        // Only the first "=" splits, so "q=a=b" has the value "a=b". A key without "=" counts as
        // present with an empty value.
        const qsizetype equals = pair.indexOf('=');
        const QByteArray name = equals < 0 ? pair : pair.left(equals);
        if (!pair.isEmpty() && formDecoded(name) == key)
            values.append(equals < 0 ? QStringLiteral("") : formDecoded(pair.mid(equals + 1)));
    }
    return values;
}

QString StandinCall::queryValue(const QString &key) const {
    const QStringList values = queryValues(key);
    return values.isEmpty() ? QString() : values.first();
}

qint64 StandinCall::userId() const {
    return data.profile.value(u"id").toInteger();
}

bool StandinCall::isAdministrator() const {
    if (!account)
        return false;
    for (const QJsonValue membership : data.profile.value(u"accounts").toArray()) {
        if (membership[u"id"].toInteger() == account->id)
            return membership[u"role"].toString() == u"administrator";
    }
    return false;
}

bool StandinCall::seesInbox(qint64 inboxId) const {
    // An inbox without a member entry is seen by administrators alone.
    return isAdministrator() ||
           (account && account->inboxMembers.value(inboxId).contains(userId()));
}
