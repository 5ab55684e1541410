/*
 * Finds widgets in the administration screens, acts on them, and reads back the resulting texts,
 * toast and recorded requests. Row readings go through rowsOf, and dialog helpers work on whatever
 * the navigator has on top at that moment. The server helpers either read the request log or
 * override a route, so an override has to be in place before the action that sends the request.
 */
#include "admin_probe.h"

namespace AdminProbe {

QColor toastColour(QWidget *window) {
    // With no toast on show the result is an invalid QColor, which a test can tell from a real
    // background.
    const Toast *toast = SheetProbe::shownToast(window);
    return toast ? toast->background() : QColor();
}

QList<AdminRow *> rowsOf(const AdminListScreen *screen) {
    QList<AdminRow *> rows;
    for (QWidget *row : screen->rows())
        rows << static_cast<AdminRow *>(row);
    return rows;
}

QStringList titlesOf(const AdminListScreen *screen) {
    QStringList titles;
    for (const AdminRow *row : rowsOf(screen))
        titles << row->title();
    return titles;
}

QStringList subtitlesOf(const AdminListScreen *screen) {
    QStringList subtitles;
    for (const AdminRow *row : rowsOf(screen))
        subtitles << row->subtitle();
    return subtitles;
}

bool waitForLoad(AdminListScreen *screen) {
    // The spy counts only signals emitted from here on, so a load that ended before the call does
    // not satisfy the wait. After five seconds without one the result is false.
    QSignalSpy finished(screen, &AdminListScreen::loadFinished);
    return finished.wait(5000);
}

QPushButton *dialogButton(Navigator *navigator, const char *name) {
    return navigator->top() ? navigator->top()->findChild<QPushButton *>(name) : nullptr;
}

bool fill(Navigator *navigator, const QString &key, const QString &text) {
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

bool confirmRefused(Navigator *navigator) {
    QWidget *dialog = navigator->top();
    QPushButton *confirm = dialogButton(navigator, "confirm");
    if (!dialog || !confirm || confirm->isEnabled())
        return false;
    // The texts are kept by position, so typed[i] belongs to lines[i] in the comparison after the
    // key presses.
    const QList<QLineEdit *> lines = dialog->findChildren<QLineEdit *>();
    QStringList typed;
    for (QLineEdit *line : lines)
        typed << line->text();
    confirm->click();
    for (QLineEdit *line : lines) {
        line->setFocus();
        QTest::keyClick(line, Qt::Key_Return);
    }
    // Lets queued work run first, so a close that was only posted still shows up in the check of
    // the top widget. The fields are read again only once the same dialog is known to be on top.
    QCoreApplication::processEvents();
    if (navigator->top() != dialog)
        return false;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i]->text() != typed[i])
            return false;
    closeDialog(navigator, QStringLiteral("cancel"));
    return true;
}

void closeDialog(Navigator *navigator, const QString &how) {
    // Both buttons must exist in the top dialog, as the result is clicked directly. Any word other
    // than the three named here ends as Escape.
    if (how == QLatin1String("confirm") || how == QLatin1String("cancel"))
        dialogButton(navigator, how == QLatin1String("confirm") ? "confirm" : "cancel")->click();
    else if (how == QLatin1String("outside"))
        SheetProbe::dismiss(navigator);
    else
        QTest::keyClick(navigator->top(), Qt::Key_Escape);
}

QStringList writes(const StandinServer &server) {
    QStringList found;
    for (const RecordedRequest &request : server.requests())
        if (request.method != "GET")
            found << QString::fromLatin1(request.method) + u' ' + request.path;
    return found;
}

bool nothingHappened(const StandinServer &server, QWidget *window) {
    // Runs the event loop for 50 ms, giving a request or toast started by the action time to
    // appear.
    QTest::qWait(50);
    return writes(server).isEmpty() && toastText(window).isEmpty();
}

QJsonObject lastBody(const StandinServer &server, const QByteArray &method, const QString &path) {
    QJsonObject body;
    for (const RecordedRequest &request : server.requests())
        if (request.method == method && request.path == path)
            body = QJsonDocument::fromJson(request.body).object();
    return body;
}

void answer(StandinServer &server, const QByteArray &method, const QString &path, int status,
            const QByteArray &body) {
    RouteOverride route;
    route.status = status;
    route.body = body;
    server.overrideRoute(method, path, route);
}

void drop(StandinServer &server, const QByteArray &method, const QString &path) {
    RouteOverride route;
    route.drop = true;
    server.overrideRoute(method, path, route);
}

QByteArray json(const QJsonArray &array) {
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

QJsonObject agent(qint64 id, const QString &name, const QString &email) {
    return {{"id", id},          {"name", name},
            {"email", email},    {"availability_status", "offline"},
            {"confirmed", true}, {"role", "agent"}};
}

} // namespace AdminProbe
