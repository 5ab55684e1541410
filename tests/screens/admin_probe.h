#pragma once

#include "models/server_config.h"
#include "screens/admin/admin_list_screen.h"
#include "screens/admin/admin_pages.h"
#include "screens/admin/admin_row.h"
#include "screens/fault_matrix.h"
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

using SheetProbe::toastText;
QColor toastColour(QWidget *window);

QList<AdminRow *> rowsOf(const AdminListScreen *screen);
QStringList titlesOf(const AdminListScreen *screen);
QStringList subtitlesOf(const AdminListScreen *screen);

// Waits for the load that is running (or the next one) to end.
bool waitForLoad(AdminListScreen *screen);

QPushButton *dialogButton(Navigator *navigator, const char *name);
// Types into a field of the dialog on top: a one-line field or a text area.
bool fill(Navigator *navigator, const QString &key, const QString &text);
// The dialog on top cannot be confirmed yet: its confirming button is disabled, and neither a
// press on it nor Enter in any one-line field closes it or drops what was typed. It is then
// cancelled.
bool confirmRefused(Navigator *navigator);
// Closes the dialog on top: "confirm", "cancel", "outside" (a tap outside it) or "escape".
void closeDialog(Navigator *navigator, const QString &how);

// The requests that change something (everything but GET), as "METHOD path".
QStringList writes(const StandinServer &server);
// Nothing was sent to change anything and no toast is on show, a moment after the action.
bool nothingHappened(const StandinServer &server, QWidget *window);
QJsonObject lastBody(const StandinServer &server, const QByteArray &method, const QString &path);
using FaultMatrix::countOf;

void answer(StandinServer &server, const QByteArray &method, const QString &path, int status,
            const QByteArray &body = "{}");
void drop(StandinServer &server, const QByteArray &method, const QString &path);
QByteArray json(const QJsonArray &array);
QJsonObject agent(qint64 id, const QString &name, const QString &email);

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
