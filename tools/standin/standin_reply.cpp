/*
 * Builds the server's replies and writes them out as HTTP/1.1 messages. The factories fill in
 * status, body and content type, with the fixed refusals going through error and that through
 * json, so they share one body shape. writeTo then turns any such reply into bytes.
 * StandinValidation gathers the problems of one object first and makes a single 422 reply of them
 * at the end.
 */
#include "standin_reply.h"

#include <QHash>
#include <QIODevice>
#include <QJsonDocument>

#include <algorithm>

StandinReply StandinReply::json(const QJsonObject &object, int status) {
    return {status,
            QJsonDocument(object).toJson(QJsonDocument::Compact),
            "application/json; charset=utf-8",
            {}};
}

StandinReply StandinReply::json(const QJsonArray &array, int status) {
    return {status,
            QJsonDocument(array).toJson(QJsonDocument::Compact),
            "application/json; charset=utf-8",
            {}};
}

StandinReply StandinReply::error(int status, const QString &text) {
    return json(QJsonObject{{"error", text}}, status);
}

StandinReply StandinReply::json(const QList<QJsonObject> &objects) {
    QJsonArray array;
    for (const QJsonObject &object : objects)
        array.append(object);
    return json(array);
}

StandinReply StandinReply::jsonNull() {
    return {200, "null", "application/json; charset=utf-8", {}};
}

StandinReply StandinReply::empty(int status) {
    return {status, {}, "text/plain; charset=utf-8", {}};
}

StandinReply StandinReply::notFound() {
    return error(404, QStringLiteral("Resource could not be found"));
}

StandinReply StandinReply::unauthorized() {
    return error(401, QStringLiteral("Invalid Access Token"));
}

StandinReply StandinReply::notAuthorized() {
    return error(401, QStringLiteral("You are not authorized to do this action"));
}

// QHttpServerResponder::writeStatusLine (6.4) throws for codes outside its own table, and tests
// ask for any code they like, so the status line is written here.
static QByteArray reasonPhrase(int status) {
    static const QHash<int, QByteArray> phrases{
        {200, "OK"},
        {201, "Created"},
        {204, "No Content"},
        {206, "Partial Content"},
        {301, "Moved Permanently"},
        {302, "Found"},
        {303, "See Other"},
        {304, "Not Modified"},
        {307, "Temporary Redirect"},
        {308, "Permanent Redirect"},
        {400, "Bad Request"},
        {401, "Unauthorized"},
        {402, "Payment Required"},
        {403, "Forbidden"},
        {404, "Not Found"},
        {405, "Method Not Allowed"},
        {409, "Conflict"},
        {413, "Payload Too Large"},
        {416, "Range Not Satisfiable"},
        {422, "Unprocessable Entity"},
        {429, "Too Many Requests"},
        {500, "Internal Server Error"},
        {502, "Bad Gateway"},
        {503, "Service Unavailable"},
        {504, "Gateway Timeout"},
    };
    // A code outside the table still gets a well-formed status line: 299 is sent as "HTTP/1.1 299
    // Status".
    return phrases.value(status, "Status");
}

// Collects the whole response in one buffer and hands it to the socket in a single write. Extra
// headers are copied as given, without a check for repeats, so they should not name Content-Length
// again.
void StandinReply::writeTo(QIODevice *socket) const {
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    // An empty contentType leaves the header out altogether.
    if (!contentType.isEmpty())
        out += "Content-Type: " + contentType + "\r\n";
    for (const auto &[name, value] : headers)
        out += name + ": " + value + "\r\n";
    // Written for an empty body too, as 0, so the client knows where the response ends. The size
    // counts bytes, not characters.
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
    out += body;
    socket->write(out);
}

void StandinValidation::fail(const QString &attribute, const QString &problem) {
    QString name = attribute;
    name.replace(u'_', u' ');
    // Needs a non-empty attribute, since the first character is accessed directly.
    name[0] = name[0].toUpper();
    messages.append(name + u' ' + problem);
    // Two failures of one attribute give two messages but name the attribute once.
    if (!attributes.contains(attribute))
        attributes.append(attribute);
}

void StandinValidation::requireUnique(const QString &attribute, const QString &value,
                                      const QList<QJsonObject> &others, qint64 exceptId) {
    // Text of spaces alone counts as blank. Only one of the two failures can be recorded per call,
    // because a blank value skips the uniqueness check.
    if (value.trimmed().isEmpty())
        fail(attribute, QStringLiteral("can't be blank"));
    else
        checkUnique(attribute, value, others, exceptId);
}

void StandinValidation::checkUnique(const QString &attribute, const QString &value,
                                    const QList<QJsonObject> &others, qint64 exceptId) {
    // An object that lacks the attribute reads as "", so without the isEmpty test an empty value
    // would clash with it. exceptId keeps an object being edited from clashing with itself: saving
    // "Billing" over its own "billing" passes, while the same text under another id is taken.
    const bool taken =
        !value.isEmpty() && std::any_of(others.begin(), others.end(), [&](const QJsonObject &o) {
            return o.value("id").toInteger() != exceptId &&
                   o.value(attribute).toString().compare(value, Qt::CaseInsensitive) == 0;
        });
    if (taken)
        fail(attribute, QStringLiteral("has already been taken"));
}

// Gives a 422 even when nothing failed, so callers check failed() first.
StandinReply StandinValidation::reply() const {
    return StandinReply::json(QJsonObject{{"message", messages.join(QStringLiteral(", "))},
                                          {"attributes", QJsonArray::fromStringList(attributes)}},
                              422);
}
