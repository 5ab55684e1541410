#pragma once

#include "models/server_config.h"
#include "screens/admin/admin_list_screen.h"
#include "screens/admin/admin_pages.h"
#include "screens/admin/admin_row.h"
#include "screens/navigator_window.h"
#include "screens/sheet_probe.h"
#include "services/chatwoot_api.h"
#include "standin_server.h"
#include "theme.h"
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

#include <memory>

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

// Closes the dialog on top: "confirm", "cancel", "outside" (a tap outside it) or "escape".
inline void closeDialog(Navigator *navigator, const QString &how) {
    if (how == QLatin1String("confirm") || how == QLatin1String("cancel"))
        dialogButton(navigator, how == QLatin1String("confirm") ? "confirm" : "cancel")->click();
    else if (how == QLatin1String("outside"))
        SheetProbe::dismiss(navigator);
    else
        QTest::keyClick(navigator->top(), Qt::Key_Escape);
}

// The requests that change something (everything but GET), as "METHOD path".
inline QStringList writes(const StandinServer &server) {
    QStringList found;
    for (const RecordedRequest &request : server.requests())
        if (request.method != "GET")
            found << QString::fromLatin1(request.method) + u' ' + request.path;
    return found;
}

// Nothing was sent to change anything and no toast is on show, a moment after the action.
inline bool nothingHappened(const StandinServer &server, QWidget *window) {
    QTest::qWait(50);
    return writes(server).isEmpty() && toastText(window).isEmpty();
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

// What every administration test stands on: the stand-in server, a window whose navigator is
// the current one, a client of account 1, and a server record signed in as agent 7.
class AdminTestBase : public QObject {
protected:
    StandinServer m_server;
    std::unique_ptr<NavigatorWindow> m_window;
    std::unique_ptr<ChatwootApi> m_api;
    ServerConfig m_record;

    Navigator *navigator() const { return m_window->navigator; }

    bool startServer() {
        Theme::apply();
        if (!m_server.listen())
            return false;
        m_record.id = QStringLiteral("1");
        m_record.url = m_server.baseUrl();
        m_record.token = m_server.token();
        m_record.agentId = 7;
        return true;
    }

    // After the test's data is in place.
    void openWindow() {
        m_server.clearRequests();
        m_window = std::make_unique<NavigatorWindow>();
        m_api = std::make_unique<ChatwootApi>(m_server.baseUrl(), m_server.token(), 1);
    }

    void closeWindow() {
        m_window.reset();
        m_api.reset();
    }
};
