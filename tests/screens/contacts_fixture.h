#pragma once

#include "sheet_probe.h"
#include "standin_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QTest>

// The stand-in server's first account filled with a few contacts, labels and attribute
// definitions, and the readings the contact screens' tests share.
namespace ContactsFixture {

inline const QString accountPath = QStringLiteral("/api/v1/accounts/1");

inline QJsonObject label(qint64 id, const QString &title) {
    return {{"id", id}, {"title", title}, {"color", "#6C5CE7"}};
}

inline QJsonObject definition(const QString &key, const QString &type, const QString &model) {
    return {{"attribute_key", key},
            {"attribute_display_name", key.toUpper()},
            {"attribute_display_type", type},
            {"attribute_model", model}};
}

inline void fill(StandinServer &server) {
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
    account.contactLabels = {{1, {"legado", "vip"}}, {3, {"bug"}}};
    account.customAttributeDefinitions = {
        definition("plan", "text", "contact_attribute"),
        definition("since", "date", "contact_attribute"),
        definition("order", "number", "conversation_attribute"),
    };
}

// The requests to one path of the account, exactly: a late request of a screen closed by
// the test before must not count.
inline QList<RecordedRequest> requestsTo(const StandinServer &server, const QByteArray &method,
                                         const QString &path) {
    QList<RecordedRequest> found;
    for (const RecordedRequest &request : server.requests())
        if (request.method == method && request.path == accountPath + path)
            found << request;
    return found;
}

// The contact list requests, as "GET /contacts?page=1&..." lines.
inline QStringList contactLoads(const StandinServer &server) {
    QStringList loads;
    for (const RecordedRequest &request : server.requests()) {
        const QString path = request.path.mid(accountPath.size());
        if (path == u"/contacts" || path == u"/contacts/search" || path == u"/contacts/filter")
            loads << QString::fromUtf8(request.method) + u' ' + path + u'?' +
                         QString::fromUtf8(request.query);
    }
    return loads;
}

inline void answer(StandinServer &server, const QByteArray &method, const QString &path, int status,
                   const QByteArray &body = "{}", int delayMs = 0) {
    RouteOverride route;
    route.status = status;
    route.body = body;
    route.delayMs = delayMs;
    server.overrideRoute(method, accountPath + path, route);
}

inline QString toastText(QWidget *window) {
    const Toast *toast = SheetProbe::shownToast(window);
    return toast ? toast->text() : QString();
}

inline QPushButton *buttonNamed(QWidget *parent, const QString &text) {
    for (QPushButton *button : parent->findChildren<QPushButton *>())
        if (button->text() == text)
            return button;
    return nullptr;
}

inline QJsonObject bodyOf(const RecordedRequest &request) {
    return QJsonDocument::fromJson(request.body).object();
}

} // namespace ContactsFixture
