/*
 * Keeps the routes in the order they were added and answers a request with the first one whose
 * method and path segments fit. Account and admin routes are ordinary routes whose handler is
 * wrapped in checks, so answer treats them all alike. Placeholder values are collected during
 * matching and reach the handler in its StandinCall.
 */
#include "standin_router.h"

#include "standin_data.h"

#include <algorithm>

static const QString idPlaceholder = QStringLiteral("<id>");
static const QString namePlaceholder = QStringLiteral("<name>");

static bool isDecimalId(const QString &segment) {
    const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    // Up to 18 digits always fit a signed 64-bit integer, whose largest value has 19.
    return !segment.isEmpty() && segment.size() <= 18 &&
           std::all_of(segment.begin(), segment.end(), isDigit);
}

// Rails routes a path with one trailing "/" like the path without it.
static QStringList pathSegments(QString path) {
    if (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    // The leading "/" yields an empty first segment in patterns and paths alike, so the two line
    // up.
    return path.split(u'/');
}

void StandinRouter::add(const QByteArray &method, const QString &pattern, Handler handler,
                        Access access) {
    // Only request paths lose a trailing "/", so a pattern must be written without one.
    m_routes.append({method, pattern.split(u'/'), std::move(handler), access});
}

void StandinRouter::addAccountRoute(const QByteArray &method, const QString &patternInAccount,
                                    Handler handler) {
    auto withAccount = [handler = std::move(handler)](StandinCall &call) {
        // The account's id is the first placeholder, so those in patternInAccount count from 1.
        call.account = call.data.account(call.id(0));
        if (!call.account)
            return StandinReply::notFound();
        return handler(call);
    };
    add(method, QStringLiteral("/api/v1/accounts/<id>") + patternInAccount, std::move(withAccount));
}

void StandinRouter::addAdminRoute(const QByteArray &method, const QString &patternInAccount,
                                  Handler handler) {
    // Runs inside the account wrapper, so call.account is set before the role is checked, and an
    // unknown account gives 404 rather than 401.
    addAccountRoute(method, patternInAccount, [handler = std::move(handler)](StandinCall &call) {
        return call.isAdministrator() ? handler(call) : StandinReply::notAuthorized();
    });
}

bool StandinRouter::matches(const Route &route, const QStringList &segments, QStringList *args) {
    if (route.segments.size() != segments.size())
        return false;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const QString &expected = route.segments.at(i);
        const QString &actual = segments.at(i);
        if (expected == idPlaceholder) {
            if (!isDecimalId(actual))
                return false;
            args->append(actual);
        } else if (expected == namePlaceholder) {
            if (actual.isEmpty())
                return false;
            args->append(actual);
        } else if (expected != actual) {
            return false;
        }
    }
    return true;
}

StandinReply StandinRouter::answer(const RecordedRequest &request, StandinData &data,
                                   const QString &token) const {
    const QStringList segments = pathSegments(request.path);
    for (const Route &route : m_routes) {
        // Fresh for each route, since a failed match may leave some values behind.
        QStringList args;
        if (route.method != request.method || !matches(route, segments, &args))
            continue;
        // Checked after matching, so an unknown path gives 404 even without a token. An empty
        // server token refuses every request to such a route.
        if (route.access == Access::Token &&
            (token.isEmpty() || request.header("api_access_token") != token.toUtf8()))
            return StandinReply::unauthorized();
        StandinCall call{request, data, token, args};
        return route.handler(call);
    }
    return StandinReply::notFound();
}
