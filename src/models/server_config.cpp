/*
 * Stores a server record as JSON, reads it back, and derives from its url the addresses used to
 * reach it. The url is stored as given and normalized whenever baseUrl() is called; host() and
 * cableUrl() both start from that result. Reading throws FormatError when id, url or token is
 * missing, while the other fields may be absent.
 */
#include "server_config.h"

#include "app_error.h"
#include "json_values.h"
#include "ordered_json.h"

#include <QRegularExpression>

namespace {

// Only absent or null counts as missing: an empty string is accepted, and a number is taken in its
// text form.
QString requiredText(const QJsonObject &json, QLatin1String key) {
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull())
        throw FormatError(QStringLiteral("Registro de servidor sem \"%1\".").arg(key));
    return JsonValues::text(value);
}

} // namespace

// Typed "desk/" gains the https scheme and loses its slash. Only one trailing slash is removed.
QString ServerConfig::normalizedAddress(const QString &typed) {
    QString address = typed.trimmed();
    if (!address.startsWith(QLatin1String("http")))
        address.prepend(QLatin1String("https://"));
    if (address.endsWith(u'/'))
        address.chop(1);
    return address;
}

QString ServerConfig::baseUrl() const {
    return normalizedAddress(url);
}

QString ServerConfig::host() const {
    static const QRegularExpression scheme(QStringLiteral("^https?://"));
    static const QRegularExpression path(QStringLiteral("/.*$"));
    QString result = baseUrl();
    // The scheme has to go before the path is cut: the path pattern matches from the first slash,
    // which would otherwise be the one in "://". A port stays part of the result.
    if (const auto match = scheme.match(result); match.hasMatch())
        result.remove(match.capturedStart(), match.capturedLength());
    if (const auto match = path.match(result); match.hasMatch())
        result.remove(match.capturedStart(), match.capturedLength());
    return result;
}

QString ServerConfig::cableUrl() const {
    QString address = baseUrl();
    // Replacing just the four letters "http" serves both schemes: http becomes ws, and https keeps
    // its s and becomes wss.
    if (address.startsWith(QLatin1String("http")))
        address.replace(0, 4, QStringLiteral("ws"));
    return address + QStringLiteral("/cable");
}

QByteArray ServerConfig::toJson() const {
    QList<QByteArray> accountsJson;
    accountsJson.reserve(accounts.size());
    for (const ChatAccount &account : accounts)
        accountsJson.append(account.toJson());
    // The accounts are already encoded with their own key order, so they go through addRaw();
    // add() would quote the text as a string.
    return OrderedJson()
        .add(u"id", id)
        .add(u"url", url)
        .add(u"token", token)
        .add(u"agentId", agentId)
        .add(u"pubsubToken", pubsubToken)
        .add(u"agentName", agentName)
        .add(u"agentEmail", agentEmail)
        .addRaw(u"accounts", OrderedJson::array(accountsJson))
        .toJson();
}

ServerConfig ServerConfig::fromJson(const QJsonObject &json) {
    ServerConfig server;
    server.id = requiredText(json, QLatin1String("id"));
    server.url = requiredText(json, QLatin1String("url"));
    server.token = requiredText(json, QLatin1String("token"));

    const QJsonValue agentId = json.value(QLatin1String("agentId"));
    // An absent id keeps the default, but one that is present must be a whole JSON number, so the
    // text "12" throws.
    if (!agentId.isNull() && !agentId.isUndefined()) {
        const auto id = JsonValues::integer(agentId);
        if (!id)
            throw FormatError(QStringLiteral("Registro de servidor com agentId inválido."));
        server.agentId = *id;
    }

    server.pubsubToken = JsonValues::textOr(json.value(QLatin1String("pubsubToken")), QString());
    server.agentName = JsonValues::textOr(json.value(QLatin1String("agentName")), QString());
    server.agentEmail = JsonValues::textOr(json.value(QLatin1String("agentEmail")), QString());

    // An absent list gives no accounts, but a malformed one throws and the whole server record is
    // refused.
    server.accounts = ChatAccount::listFromJson(json.value(QLatin1String("accounts")));
    return server;
}
