/*
 * Carries requests to the server's REST API and turns the replies into JSON values or exceptions.
 * get(), deletion() and withBody() only describe a request as a Call; send() runs it and checks
 * the status, and decode() with the helpers after it reads the body. Clients made by scopedTo()
 * share one network manager, but each tracks its own replies and abandons them when destroyed.
 * validate() and profileRefuses() depend on no client and bring a manager of their own.
 */
#include "chatwoot_api.h"

#include "api_errors.h"
#include "models/app_error.h"
#include "models/json_values.h"
#include "models/server_config.h"
#include "single_use_body.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <memory>
#include <utility>

namespace {

QNetworkRequest jsonRequest(const QString &address,
                            const QList<std::pair<QByteArray, QByteArray>> &headers) {
    QNetworkRequest request{QUrl(address)};
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    return request;
}

} // namespace

// The manager is this client's child and is destroyed with it; clients from scopedTo() borrow it
// without owning it.
ChatwootApi::ChatwootApi(const QString &baseUrl, const QString &token, qint64 accountId,
                         ApiDeadlines deadlines, QObject *parent)
    : QObject(parent)
    , m_baseUrl(baseUrl)
    , m_token(token)
    , m_accountId(accountId)
    , m_deadlines(deadlines)
    , m_network(new QNetworkAccessManager(this)) {}

ChatwootApi::~ChatwootApi() {
    // Aborted, not deleted with the manager: each waiting operation then ends, even one whose
    // answer is already in and waits for its turn to resume.
    const auto replies = std::exchange(m_replies, {});
    // The list was moved out of the member first, so whatever runs as a result of abandon() cannot
    // change the list being walked.
    for (const QPointer<QNetworkReply> &reply : replies)
        if (reply)
            HttpExchange::abandon(reply);
}

// The tracked replies are deliberately absent from this list: the new client starts with none, so
// destroying it ends its own requests and leaves those of the shared one running.
ChatwootApi::ChatwootApi(const ChatwootApi &shared, QObject *owner)
    : QObject(owner)
    , m_baseUrl(shared.m_baseUrl)
    , m_token(shared.m_token)
    , m_accountId(shared.m_accountId)
    , m_deadlines(shared.m_deadlines)
    , m_network(shared.m_network) {}

// The copy belongs to `owner` through Qt's parent link, so its requests are abandoned when that
// object is destroyed.
ChatwootApi *ChatwootApi::scopedTo(QObject *owner) const {
    return new ChatwootApi(*this, owner);
}

// A scoped client can outlive the one that owns the manager. With no manager left, the request
// ends as RequestCancelled before anything is sent.
QNetworkAccessManager &ChatwootApi::network() const {
    if (!m_network)
        throw RequestCancelled();
    return *m_network;
}

// Entries turn null when their reply is deleted; clearing them on each new request keeps the list
// from growing with the number of requests ever made.
QNetworkReply *ChatwootApi::track(QNetworkReply *reply) const {
    m_replies.removeAll(nullptr);
    m_replies.append(reply);
    return reply;
}

// send() sets both on each request, so a GET or a DELETE without a body also carries the content
// type.
QList<std::pair<QByteArray, QByteArray>> ChatwootApi::_headers() const {
    return {{QByteArrayLiteral("api_access_token"), m_token.toUtf8()},
            {QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")}};
}

QString ChatwootApi::_acc() const {
    return m_baseUrl + QStringLiteral("/api/v1/accounts/") + QString::number(m_accountId);
}

QString ChatwootApi::_normalize(const QString &address) {
    return ServerConfig::normalizedAddress(address);
}

// With a code, `text` must end in an open parenthesis, which is closed here: "Erro do servidor ("
// and 500 give "Erro do servidor (500)."
QString ChatwootApi::Failure::messageFor(int status) const {
    if (!withCode)
        return text;
    return text + QString::number(status) + QStringLiteral(").");
}

// With a code, "Erro do servidor (" with 422 and the reason "x" gives "Erro do servidor (422): x".
// Without one, the final full stop gives way to the colon, and the status is not shown.
QString ChatwootApi::Failure::messageFor(int status, const std::optional<QString> &reason) const {
    if (!reason)
        return messageFor(status);
    if (withCode)
        return text + QString::number(status) + QStringLiteral("): ") + *reason;
    QString sentence = text;
    if (sentence.endsWith(u'.'))
        sentence.chop(1);
    return sentence + QStringLiteral(": ") + *reason;
}

bool ChatwootApi::accepted(Accepts accepts, int status) {
    switch (accepts) {
    case Accepts::Ok:
        return status == 200;
    case Accepts::OkOrCreated:
        return status == 200 || status == 201;
    case Accepts::OkOrNoContent:
        return status == 200 || status == 204;
    case Accepts::AnySuccess:
        return status >= 200 && status < 300;
    // Leaves judging the status to the caller, although send() still throws TokenRefused before it
    // gets here.
    case Accepts::AnyStatus:
        return true;
    }
    return false;
}

QCoro::Task<HttpResult> ChatwootApi::send(Call call) {
    const QNetworkRequest request = jsonRequest(call.address, _headers());
    const QByteArray method = call.method;
    const QByteArray body = call.body.value_or(QByteArray());
    // A body that is present but empty still goes out through SingleUseBody; only an absent one
    // takes the path without a device.
    const bool hasBody = call.body.has_value();
    auto pending = HttpExchange::run(
        network(), request,
        [this, method, body, hasBody](QNetworkAccessManager &network, const QNetworkRequest &req) {
            if (!hasBody)
                return track(network.sendCustomRequest(req, method));
            auto *once = SingleUseBody::of(body);
            QNetworkReply *reply = network.sendCustomRequest(req, method, once);
            // Qt reads the device after this function has returned, so it has to live as long as
            // the reply, which now owns it.
            once->setParent(reply);
            return track(reply);
        },
        call.deadline, m_token);
    HttpResult result = co_await pending;
    // From here on only locals: the client may have been dropped while the request ran.
    // A refused write says why on the server (a phone number it rejects, a name in use): that
    // tells the agent what to change, where a status code tells nothing.
    if (result.status == 401 && isTokenRefusal(result)) {
        // Confirmed on the profile, which every valid token may read: a 401 there too means the
        // token itself is gone, not the right to this one action.
        auto confirming = profileRefuses(m_baseUrl, m_token, call.deadline);
        // The confirming request gets the full deadline again, so such a call may last up to twice
        // its deadline. When nothing is confirmed, the 401 falls through to the ordinary status
        // check.
        if (co_await confirming)
            throw TokenRefused();
    }
    if (!accepted(call.accepts, result.status)) {
        // A failed read shows its own message alone, without looking for a reason in the reply.
        const std::optional<QString> reason = method == "GET" ? std::nullopt : serverReason(result);
        throw ApiException(call.failure.messageFor(result.status, reason), reason);
    }
    co_return result;
}

// The text must match exactly, including case. A 401 with other wording is treated as a refusal of
// this one action, and no confirming request is made.
bool ChatwootApi::isTokenRefusal(const HttpResult &result) {
    return serverReason(result) == QLatin1String("Invalid Access Token");
}

// The parameters are copies and the manager is its own, so the check does not depend on the client
// while it waits. True needs a 401 actually received: a 403, a 500 or a timeout gives false, so a
// network failure never makes a token count as refused.
QCoro::Task<bool> ChatwootApi::profileRefuses(QString baseUrl, QString token,
                                              std::chrono::milliseconds deadline) {
    const auto network = std::make_unique<QNetworkAccessManager>();
    QNetworkRequest request{QUrl(baseUrl + QStringLiteral("/api/v1/profile"))};
    request.setRawHeader(QByteArrayLiteral("api_access_token"), token.toUtf8());
    try {
        auto pending = HttpExchange::run(
            *network, request,
            [](QNetworkAccessManager &manager, const QNetworkRequest &req) {
                return manager.get(req);
            },
            deadline, token);
        const HttpResult result = co_await pending;
        co_return result.status == 401;
    } catch (const AppError &) {
        // Unreachable or slow: nothing confirmed.
    }
    co_return false;
}

// The first character that is not blank decides how the body is parsed. A body that starts like an
// object or a list but is malformed is not tried as a literal; it goes straight to the FormatError
// at the end.
QJsonValue ChatwootApi::decode(const HttpResult &result) {
    const QByteArray utf8 = result.utf8();
    const QByteArray start = utf8.trimmed().left(1);
    QJsonParseError error;
    if (start == "{" || start == "[") {
        const QJsonDocument document = QJsonDocument::fromJson(utf8, &error);
        if (error.error == QJsonParseError::NoError)
            return document.isObject() ? QJsonValue(document.object())
                                       : QJsonValue(document.array());
    } else {
        // QJsonDocument holds only arrays and objects; wrapping lets a bare literal through too.
        const QJsonDocument document = QJsonDocument::fromJson('[' + utf8 + ']', &error);
        // The size check turns away an empty body, which becomes an empty list, and text such as
        // 1,2, which would parse as two elements. A bare true becomes a list of one and is
        // returned as true.
        if (error.error == QJsonParseError::NoError && document.array().size() == 1)
            return document.array().first();
    }
    throw FormatError(QStringLiteral("Resposta do servidor em formato inesperado."));
}

QString ChatwootApi::formEncode(const QString &value) {
    // Spaces are left out of the percent-encoding and then become plus signs. A plus in the value
    // is already %2B by that time, so the two cannot be confused: "a b+c" gives "a+b%2Bc".
    return QString::fromLatin1(QUrl::toPercentEncoding(value, " ").replace(' ', '+'));
}

// Only status 200 counts as success for a read; even another 2xx makes send() throw.
ChatwootApi::Call ChatwootApi::get(QString address, Failure failure) const {
    return Call{"GET",       std::move(address), std::nullopt, m_deadlines.standard,
                Accepts::Ok, std::move(failure)};
}

ChatwootApi::Call ChatwootApi::deletion(QString address, Accepts accepts, Failure failure) const {
    return Call{"DELETE", std::move(address), std::nullopt, m_deadlines.standard,
                accepts,  std::move(failure)};
}

// The body is always set here, even when empty, so send() never treats such a call as one without
// a body.
ChatwootApi::Call ChatwootApi::withBody(QByteArray method, QString address, QByteArray body,
                                        Accepts accepts, Failure failure) const {
    return Call{std::move(method), std::move(address), std::move(body), m_deadlines.standard,
                accepts,           std::move(failure)};
}

QJsonObject ChatwootApi::objectOf(const QJsonValue &value) {
    if (!value.isObject())
        throw FormatError(QStringLiteral("Resposta do servidor em formato inesperado."));
    return value.toObject();
}

// One element that is not an object fails the whole list; none is skipped silently.
QList<QJsonObject> ChatwootApi::objectsOf(const QJsonValue &array) {
    if (!array.isArray())
        throw FormatError(QStringLiteral("Resposta do servidor em formato inesperado."));
    QList<QJsonObject> objects;
    const QJsonArray elements = array.toArray();
    objects.reserve(elements.size());
    for (const QJsonValue &element : elements)
        objects.append(objectOf(element));
    return objects;
}

// A missing or null payload reads as an empty list, while a reply that is no object, or a payload
// of another type, throws FormatError.
QList<QJsonObject> ChatwootApi::payloadOf(const QJsonValue &reply) {
    const QJsonValue payload = objectOf(reply).value(QLatin1String("payload"));
    if (payload.isNull() || payload.isUndefined())
        return {};
    return objectsOf(payload);
}

// Accepts both shapes of a list reply: the bare array, or an object holding it under "payload".
QList<QJsonObject> ChatwootApi::arrayOrPayloadOf(const QJsonValue &reply) {
    return reply.isArray() ? objectsOf(reply) : payloadOf(reply);
}

QStringList ChatwootApi::payloadTextsOf(const QJsonValue &reply) {
    const QJsonValue payload = objectOf(reply).value(QLatin1String("payload"));
    if (payload.isNull() || payload.isUndefined())
        return {};
    if (!payload.isArray())
        throw FormatError(QStringLiteral("Resposta do servidor em formato inesperado."));
    QStringList texts;
    // Elements are not checked for type: each adds one entry, so the result is as long as the
    // payload.
    for (const QJsonValue &element : payload.toArray())
        texts.append(JsonValues::text(element));
    return texts;
}

// Connection failures and refused statuses leave as ApiException with a sentence to show; a 200
// whose body cannot be read leaves as FormatError. RedirectRefused derives from TransportError, so
// its handler has to stay ahead of that one.
QCoro::Task<ProfileResult> ChatwootApi::validate(QString address, QString token,
                                                 std::chrono::milliseconds deadline) {
    const auto network = std::make_unique<QNetworkAccessManager>();
    QNetworkRequest request{QUrl(_normalize(address) + QStringLiteral("/api/v1/profile"))};
    request.setRawHeader(QByteArrayLiteral("api_access_token"), token.toUtf8());

    HttpResult result;
    try {
        auto pending = HttpExchange::run(
            *network, request,
            [](QNetworkAccessManager &manager, const QNetworkRequest &req) {
                return manager.get(req);
            },
            deadline, token);
        result = co_await pending;
    } catch (const RedirectRefused &refused) {
        // A plain-http address whose server moved to https on the same host: the agent only
        // has to type one letter more, so say which address works instead of "no connection".
        const QUrl asked(_normalize(address));
        const QUrl target = refused.target();
        if (asked.scheme() == QLatin1String("http") && target.scheme() == QLatin1String("https") &&
            target.host().compare(asked.host(), Qt::CaseInsensitive) == 0) {
            QUrl secure = asked;
            secure.setScheme(QStringLiteral("https"));
            // A target that names no port gives -1, which clears the port that was typed: one
            // meant for http, such as 3000, must not be carried over to https.
            secure.setPort(target.port());
            const QString suggested = _normalize(secure.toString());
            throw HttpsRequired(
                QStringLiteral("Este servidor só atende por https. Use %1.").arg(suggested),
                suggested);
        }
        // Other redirects, such as one to a different host, read as a failed connection, and their
        // target is not suggested.
        throw ApiException(QStringLiteral("Falha de conexão com o servidor."));
    } catch (const TimeoutError &) {
        throw ApiException(QStringLiteral("Falha de conexão com o servidor."));
    } catch (const TransportError &) {
        throw ApiException(QStringLiteral("Falha de conexão com o servidor."));
    }

    // Both statuses give one message here, with no look at the server's reason as in send().
    if (result.status == 401 || result.status == 403)
        throw ApiException(QStringLiteral("Token inválido ou sem permissão."));
    if (result.status != 200)
        throw ApiException(
            Failure::coded(QStringLiteral("Erro do servidor (")).messageFor(result.status));

    co_return profileOf(decode(result));
}

namespace {

bool present(const QJsonValue &value) {
    return !value.isNull() && !value.isUndefined();
}

// The first text inside one entry of "errors": the entry itself, its "message", or the first
// text among its values (an object of field names to lists of texts).
std::optional<QString> firstText(const QJsonValue &entry) {
    if (entry.isString())
        return entry.toString();
    if (entry.isArray()) {
        // Nested lists and objects are searched in depth, and the first text found ends the
        // search.
        for (const QJsonValue &element : entry.toArray())
            if (const auto text = firstText(element))
                return text;
        return std::nullopt;
    }
    if (!entry.isObject())
        return std::nullopt;
    const QJsonObject object = entry.toObject();
    // A "message" that is not text is not lost: the loop below visits it among the other values.
    if (const QJsonValue message = object.value(QLatin1String("message")); message.isString())
        return message.toString();
    // QJsonObject keeps its keys sorted, so the first field is the first by name, not by the
    // server's order: with errors under "name" and "email", the one for "email" is returned.
    for (const QJsonValue &value : object)
        if (const auto text = firstText(value))
            return text;
    return std::nullopt;
}

} // namespace

// Tries "message", then "error", then "errors", and passes over the first two when they are blank.
// A body that is not JSON, such as a proxy's HTML page, gives no reason instead of an exception,
// so the caller can still report the status.
std::optional<QString> ChatwootApi::serverReason(const HttpResult &result) {
    QJsonValue reply;
    try {
        reply = decode(result);
    } catch (const FormatError &) {
        return std::nullopt;
    }
    // A reply that is a list or a literal becomes an empty object here, so none of the keys is
    // found.
    const QJsonObject object = reply.toObject();
    for (const QLatin1String key : {QLatin1String("message"), QLatin1String("error")}) {
        const QJsonValue value = object.value(key);
        if (present(value)) {
            const QString text = JsonValues::text(value).trimmed();
            if (!text.isEmpty())
                return text;
        }
    }
    if (auto text = firstText(object.value(QLatin1String("errors"))); text && !text->isEmpty())
        return text->trimmed();
    return std::nullopt;
}

// Valid JSON that is no object, such as a list, gets an error naming the profile, not the general
// one of objectOf().
ProfileResult ChatwootApi::profileOf(const QJsonValue &reply) {
    if (!reply.isObject())
        throw FormatError(QStringLiteral("Perfil em formato inesperado."));
    return ProfileResult::fromJson(reply.toObject());
}
