#pragma once

#include "screens/admin/admin_list_screen.h"
#include "screens/admin/admin_row.h"
#include "screens/sheet_probe.h"
#include "standin_server.h"
#include "ui/navigator.h"
#include "ui/toast.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

// Driving the administration screens the way an administrator does, and reading what they
// show and what reached the stand-in server.
namespace AdminProbe {

inline const QString accountPath = QStringLiteral("/api/v1/accounts/1");

inline QString toastText(QWidget *window) {
    const Toast *toast = SheetProbe::shownToast(window);
    return toast ? toast->text() : QString();
}

inline QColor toastColour(QWidget *window) {
    const Toast *toast = SheetProbe::shownToast(window);
    return toast ? toast->background() : QColor();
}

inline QList<AdminRow *> rowsOf(const AdminListScreen *screen) {
    QList<AdminRow *> rows;
    for (QWidget *row : screen->rows())
        rows << static_cast<AdminRow *>(row);
    return rows;
}

inline QStringList titlesOf(const AdminListScreen *screen) {
    QStringList titles;
    for (const AdminRow *row : rowsOf(screen))
        titles << row->title();
    return titles;
}

inline QStringList subtitlesOf(const AdminListScreen *screen) {
    QStringList subtitles;
    for (const AdminRow *row : rowsOf(screen))
        subtitles << row->subtitle();
    return subtitles;
}

// Waits for the load that is running (or the next one) to end.
inline bool waitForLoad(AdminListScreen *screen) {
    QSignalSpy finished(screen, &AdminListScreen::loadFinished);
    return finished.wait(5000);
}

inline QPushButton *dialogButton(Navigator *navigator, const char *name) {
    return navigator->top() ? navigator->top()->findChild<QPushButton *>(name) : nullptr;
}

// Types into a field of the dialog on top: a one-line field or a text area.
inline bool fill(Navigator *navigator, const QString &key, const QString &text) {
    QWidget *dialog = navigator->top();
    if (!dialog)
        return false;
    if (auto *line = dialog->findChild<QLineEdit *>(key)) {
        line->setText(text);
        return true;
    }
    if (auto *area = dialog->findChild<QPlainTextEdit *>(key)) {
        area->setPlainText(text);
        return true;
    }
    return false;
}

// The requests that change something (everything but GET), as "METHOD path".
inline QStringList writes(const StandinServer &server) {
    QStringList found;
    for (const RecordedRequest &request : server.requests())
        if (request.method != "GET")
            found << QString::fromLatin1(request.method) + u' ' + request.path;
    return found;
}

inline QJsonObject lastBody(const StandinServer &server, const QByteArray &method,
                            const QString &path) {
    QJsonObject body;
    for (const RecordedRequest &request : server.requests())
        if (request.method == method && request.path == path)
            body = QJsonDocument::fromJson(request.body).object();
    return body;
}

inline int countOf(const StandinServer &server, const QByteArray &method, const QString &path) {
    int count = 0;
    for (const RecordedRequest &request : server.requests())
        count += request.method == method && request.path == path;
    return count;
}

inline void answer(StandinServer &server, const QByteArray &method, const QString &path, int status,
                   const QByteArray &body = "{}") {
    RouteOverride route;
    route.status = status;
    route.body = body;
    server.overrideRoute(method, path, route);
}

inline void drop(StandinServer &server, const QByteArray &method, const QString &path) {
    RouteOverride route;
    route.drop = true;
    server.overrideRoute(method, path, route);
}

inline QByteArray json(const QJsonArray &array) {
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

inline QJsonObject agent(qint64 id, const QString &name, const QString &email) {
    return {{"id", id},          {"name", name},
            {"email", email},    {"availability_status", "offline"},
            {"confirmed", true}, {"role", "agent"}};
}

} // namespace AdminProbe
