#pragma once

#include "services/chatwoot_api.h"
#include "sheet_probe.h"
#include "standin_server.h"
#include "ui/spinner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <chrono>

// The ways a request can go wrong on the wire, put on one route of the stand-in server, and
// the readings that tell a screen settled after it: no spinner left turning, the expected
// message or toast, and the server's records as they were.
namespace FaultMatrix {

enum class Fault { Refused, ServerError, Deadline, Dropped, Truncated, WrongShape };

inline const QList<std::pair<const char *, Fault>> &all() {
    static const QList<std::pair<const char *, Fault>> kinds = {
        {"422", Fault::Refused},         {"500", Fault::ServerError},
        {"deadline", Fault::Deadline},   {"dropped", Fault::Dropped},
        {"truncated", Fault::Truncated}, {"wrong shape", Fault::WrongShape},
    };
    return kinds;
}

// The message a refused request carries, which screens that show the error's text show.
inline const QString refusal = QStringLiteral("Recusado pelo servidor");

// Deadlines short enough that a late answer passes them within a test.
inline ApiDeadlines shortDeadlines() {
    using namespace std::chrono_literals;
    return ApiDeadlines{400ms, 400ms, 400ms, 400ms};
}

// A late answer never reaches the router, so a write that passed its deadline changed nothing
// on the stand-in either.
inline RouteOverride routeFor(Fault fault) {
    RouteOverride route;
    switch (fault) {
    case Fault::Refused:
        route.status = 422;
        route.body = QJsonDocument(QJsonObject{{"message", refusal}}).toJson();
        break;
    case Fault::ServerError:
        route.status = 500;
        route.body = "{\"error\":\"internal\"}";
        break;
    case Fault::Deadline:
        route.status = 200;
        route.body = "{}";
        route.delayMs = 3000;
        break;
    case Fault::Dropped:
        route.drop = true;
        break;
    case Fault::Truncated:
        route.status = 200;
        route.body = "{\"payload\":";
        break;
    case Fault::WrongShape:
        route.status = 200;
        route.body = "[\"not\", \"an\", \"object\"]";
        break;
    }
    return route;
}

inline void inject(StandinServer &server, const QByteArray &method, const QString &path,
                   Fault fault) {
    server.overrideRoute(method, path, routeFor(fault));
}

// Everything the stand-in keeps for an account, to compare before and after a failed write.
inline QByteArray snapshot(StandinServer &server, qint64 accountId = 1) {
    const StandinAccount *account = server.data().account(accountId);
    auto array = [](const QList<QJsonObject> &objects) {
        QJsonArray out;
        for (const QJsonObject &object : objects)
            out.append(object);
        return out;
    };
    QJsonObject labels;
    for (auto it = account->contactLabels.cbegin(); it != account->contactLabels.cend(); ++it)
        labels.insert(QString::number(it.key()), QJsonArray::fromStringList(it.value()));
    QJsonObject messages;
    for (auto it = account->messages.cbegin(); it != account->messages.cend(); ++it)
        messages.insert(QString::number(it.key()), array(it.value()));
    const QJsonObject all{{"agents", array(account->agents)},
                          {"teams", array(account->teams)},
                          {"inboxes", array(account->inboxes)},
                          {"labels", array(account->labels)},
                          {"canned", array(account->cannedResponses)},
                          {"contacts", array(account->contacts)},
                          {"contactLabels", labels},
                          {"conversations", array(account->conversations)},
                          {"messages", messages}};
    return QJsonDocument(all).toJson(QJsonDocument::Compact);
}

// A spinner still turning anywhere in the window.
inline bool spinning(QWidget *window) {
    for (const Spinner *spinner : window->findChildren<Spinner *>())
        if (spinner->isVisible() && spinner->isSpinning())
            return true;
    return false;
}

inline QString toastText(QWidget *window) {
    const Toast *toast = SheetProbe::shownToast(window);
    return toast ? toast->text() : QString();
}

// Qt's HTTP layer sends a request again, once, when the connection closes before any answer.
// A write with a body goes out once (its body cannot be read twice); a delete has no body and
// may go out again, which deletes nothing more.
inline const char *const deleteResentAfterDrop = "a dropped delete may be sent a second time";

inline int countOf(const StandinServer &server, const QByteArray &method, const QString &path) {
    int count = 0;
    for (const RecordedRequest &request : server.requests())
        count += request.method == method && request.path == path;
    return count;
}

} // namespace FaultMatrix
