/*
 * Turns each kind of request failure into a route override and offers readings to check the state
 * afterwards. A test typically walks all(), injects one fault on a route, lets the screen act,
 * then compares snapshot() with one taken earlier and checks that nothing is spinning. The
 * deadline fault depends on the client using deadlines shorter than its delay, as those from
 * shortDeadlines() are.
 */
#include "fault_matrix.h"

#include "ui/spinner.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <chrono>

namespace FaultMatrix {

const QList<std::pair<const char *, Fault>> &all() {
    // Static, so the returned reference stays valid after the call and the list is built once.
    static const QList<std::pair<const char *, Fault>> kinds = {
        {"422", Fault::Refused},         {"500", Fault::ServerError},
        {"deadline", Fault::Deadline},   {"dropped", Fault::Dropped},
        {"truncated", Fault::Truncated}, {"wrong shape", Fault::WrongShape},
    };
    return kinds;
}

// Short enough for the tests, long enough that an answer on a loaded machine (or under Wine)
// is not taken for a server that never answers; the deadline fault waits far longer.
ApiDeadlines shortDeadlines() {
    using namespace std::chrono_literals;
    return ApiDeadlines{1000ms, 1000ms, 1000ms, 1000ms};
}

RouteOverride routeFor(Fault fault) {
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
        // Against the 1000 ms of shortDeadlines(), the client gives up about two seconds before
        // this answer is due.
        route.delayMs = 3000;
        break;
    case Fault::Dropped:
        route.drop = true;
        break;
    case Fault::Truncated:
        route.status = 200;
        // The JSON stops after the key, so parsing fails although the status is 200.
        route.body = "{\"payload\":";
        break;
    case Fault::WrongShape:
        route.status = 200;
        // Valid JSON, but an array where an object is expected: it passes the parser and tests the
        // check on the shape.
        route.body = "[\"not\", \"an\", \"object\"]";
        break;
    }
    return route;
}

void inject(StandinServer &server, const QByteArray &method, const QString &path, Fault fault) {
    // The path is the full one, account prefix included.
    server.overrideRoute(method, path, routeFor(fault));
}

QByteArray snapshot(StandinServer &server, qint64 accountId) {
    // The account must exist, since the pointer is used without a check.
    const StandinAccount *account = server.data().account(accountId);
    auto array = [](const QList<QJsonObject> &objects) {
        QJsonArray out;
        for (const QJsonObject &object : objects)
            out.append(object);
        return out;
    };
    QJsonObject labels;
    // JSON keys are strings, so the numeric ids are converted. QJsonObject keeps its keys sorted,
    // so equal records give equal bytes, while a changed order inside a list shows as a
    // difference.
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

bool spinning(QWidget *window) {
    for (const Spinner *spinner : window->findChildren<Spinner *>())
        if (spinner->isVisible() && spinner->isSpinning())
            return true;
    return false;
}

int countOf(const StandinServer &server, const QByteArray &method, const QString &path) {
    int count = 0;
    for (const RecordedRequest &request : server.requests())
        count += request.method == method && request.path == path;
    return count;
}

} // namespace FaultMatrix
