#pragma once

#include "standin_call.h"
#include "standin_reply.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The route table. Patterns are literal segments plus placeholders: "<id>" matches a decimal
// integer segment, "<name>" any one non-empty segment. The first route that matches wins.
class StandinRouter {
public:
    using Handler = std::function<StandinReply(StandinCall &)>;
    enum class Access { Token, Public };

    void add(const QByteArray &method, const QString &pattern, Handler handler,
             Access access = Access::Token);
    // A route under "/api/v1/accounts/<id>": the account is looked up before the handler runs
    // (404 when the agent has no such account) and handed over in StandinCall::account.
    void addAccountRoute(const QByteArray &method, const QString &patternInAccount,
                         Handler handler);
    // An account route that only the account's administrators may use: anyone else gets the
    // server's 401 for a refused action, before the handler runs.
    void addAdminRoute(const QByteArray &method, const QString &patternInAccount, Handler handler);

    // 404 when no route matches; 401 when the route needs the token and the request lacks it.
    StandinReply answer(const RecordedRequest &request, StandinData &data,
                        const QString &token) const;

private:
    struct Route {
        QByteArray method;
        QStringList segments;
        Handler handler;
        Access access;
    };
    static bool matches(const Route &route, const QStringList &segments, QStringList *args);

    QList<Route> m_routes;
};
