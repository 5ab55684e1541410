#include "contacts_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace ContactsFixture {

QJsonObject label(qint64 id, const QString &title) {
    return {{"id", id}, {"title", title}, {"color", "#6C5CE7"}};
}

QJsonObject definition(const QString &key, const QString &type, const QString &model) {
    return {{"attribute_key", key},
            {"attribute_display_name", key.toUpper()},
            {"attribute_display_type", type},
            {"attribute_model", model}};
}

void fill(StandinServer &server) {
    // Account 1 must already exist. The assignments below replace its lists, so calling this again
    // restores the same starting data.
    StandinAccount &account = *server.data().account(1);
    account.contacts = {
        QJsonObject{{"id", 1},
                    {"name", "Ana Souza"},
                    {"phone_number", "+5511999990001"},
                    {"email", "ana@example.com"},
                    {"thumbnail", ""},
                    {"last_activity_at", 300},
                    {"custom_attributes", QJsonObject{{"plan", "ouro"}, {"legacy", 7}}}},
        QJsonObject{{"id", 2}, {"phone_number", "+5511999990002"}, {"last_activity_at", 200}},
        QJsonObject{{"id", 3},
                    {"name", "Bruno Lima"},
                    {"email", "bruno@example.com"},
                    {"last_activity_at", 100}},
    };
    account.labels = {label(1, "vip"), label(2, "bug")};
    // "legado" is on contact 1 but absent from the account's labels, just as its "legacy"
    // attribute has no definition below. Contact 2 has no entry at all.
    account.contactLabels = {{1, {"legado", "vip"}}, {3, {"bug"}}};
    account.customAttributeDefinitions = {
        definition("plan", "text", "contact_attribute"),
        definition("since", "date", "contact_attribute"),
        definition("order", "number", "conversation_attribute"),
    };
}

QList<RecordedRequest> requestsTo(const StandinServer &server, const QByteArray &method,
                                  const QString &path) {
    QList<RecordedRequest> found;
    for (const RecordedRequest &request : server.requests())
        if (request.method == method && request.path == accountPath + path)
            found << request;
    return found;
}

QStringList contactLoads(const StandinServer &server) {
    QStringList loads;
    for (const RecordedRequest &request : server.requests()) {
        // Cuts by length, without comparing the prefix: "/api/v1/accounts/1/contacts" loses 18
        // characters and leaves "/contacts". The exact comparisons below then drop other paths,
        // such as one for a single contact.
        const QString path = request.path.mid(accountPath.size());
        if (path == u"/contacts" || path == u"/contacts/search" || path == u"/contacts/filter")
            loads << QString::fromUtf8(request.method) + u' ' + path + u'?' +
                         QString::fromUtf8(request.query);
    }
    return loads;
}

void answer(StandinServer &server, const QByteArray &method, const QString &path, int status,
            const QByteArray &body, int delayMs) {
    RouteOverride route;
    route.status = status;
    route.body = body;
    route.delayMs = delayMs;
    server.overrideRoute(method, accountPath + path, route);
}

QPushButton *buttonNamed(QWidget *parent, const QString &text) {
    // Searches nested children too and returns the first button whose text matches exactly, hidden
    // ones included.
    for (QPushButton *button : parent->findChildren<QPushButton *>())
        if (button->text() == text)
            return button;
    return nullptr;
}

QJsonObject bodyOf(const RecordedRequest &request) {
    return QJsonDocument::fromJson(request.body).object();
}

} // namespace ContactsFixture
