#include "common/await_task.h"
#include "common/berlin_time.h"
#include "screens/common/choice_row.h"
#include "screens/common/snooze_options.h"
#include "screens/conversations/bulk_run.h"
#include "screens/conversations/bulk_snooze_sheet.h"
#include "screens/conversations/bulk_transfer_sheet.h"
#include "screens/conversations/selection_app_bar.h"
#include "screens/navigator_window.h"
#include "services/chatwoot_api.h"
#include "standin_server.h"
#include "theme.h"
#include "ui/avatar.h"
#include "ui/section_caption.h"
#include "ui/toast.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using Times = QList<QDateTime>;

namespace {

// Qt::LocalTime ties the reading to the process's zone, so the daylight-saving rows mean what they
// say only once initTestCase has put the process on Berlin time.
QDateTime local(int year, int month, int day, int hour, int minute) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::LocalTime);
}

// The rows of a sheet from top to bottom.
QList<ChoiceRow *> rowsOf(QWidget *sheet) {
    QList<ChoiceRow *> rows = sheet->findChildren<ChoiceRow *>();
    // findChildren follows the object tree, not the layout. Mapping each row's top-left corner to
    // the window gives y values that compare even when rows have different parents.
    std::sort(rows.begin(), rows.end(), [](const QWidget *a, const QWidget *b) {
        return a->mapTo(a->window(), QPoint()).y() < b->mapTo(b->window(), QPoint()).y();
    });
    return rows;
}

QStringList textsOf(const QList<ChoiceRow *> &rows) {
    QStringList texts;
    for (const ChoiceRow *row : rows)
        texts << row->text();
    return texts;
}

// Captions in visual order, sorted in the same way as rowsOf, so that section order can be
// compared as a plain list.
QStringList captionsOf(QWidget *sheet) {
    QList<SectionCaption *> captions = sheet->findChildren<SectionCaption *>();
    std::sort(captions.begin(), captions.end(), [](const QWidget *a, const QWidget *b) {
        return a->mapTo(a->window(), QPoint()).y() < b->mapTo(b->window(), QPoint()).y();
    });
    QStringList texts;
    for (const SectionCaption *caption : captions)
        texts << caption->text();
    return texts;
}

// The toast on show in the window, or null.
Toast *shownToast(QWidget *window) {
    // A hidden toast is passed over. If two were visible, the first one found would win, so
    // checking for a final report also relies on the progress toast having gone.
    for (Toast *toast : window->findChildren<Toast *>(Qt::FindDirectChildrenOnly))
        if (toast->isVisible())
            return toast;
    return nullptr;
}

// Builds a team or agent as the API's JSON. A null name leaves the key out altogether, whereas an
// empty but non-null string would still be inserted.
QJsonObject named(qint64 id, const QString &name) {
    QJsonObject object{{"id", id}};
    if (!name.isNull())
        object.insert("name", name);
    return object;
}

} // namespace

// Qt Test runs each private slot as a test, once per row of the slot with the same name plus
// _data. QVERIFY and QCOMPARE return from the slot on failure, so later lines may rely on what
// earlier checks established.
class TestBulkActions : public QObject {
    Q_OBJECT

private:
    StandinServer m_server;

    // Sets the HTTP status that the server gives for one conversation's toggle_status call. The
    // path is fixed to account 3, so a ChatwootApi in these tests must be built with account 3 for
    // the override to match.
    void answerToggle(qint64 conversationId, int status) {
        RouteOverride answer;
        answer.status = status;
        answer.body = "{}";
        m_server.overrideRoute(
            "POST",
            QString("/api/v1/accounts/3/conversations/%1/toggle_status").arg(conversationId),
            answer);
    }

private slots:
    // A skip here skips every test in the class, and a failed listen stops them all too, so no
    // test has to check for the zone or the server itself.
    void initTestCase() {
        // A zone with a daylight-saving change, so that the fixed hours are put to the test.
        if (!useBerlinTime())
            QSKIP("The system is not on Berlin's time (Windows takes no zone from TZ).");
        Theme::apply();
        QVERIFY(m_server.listen());
    }

    // Qt Test calls this before every data row as well as every test, so request counts such as 3
    // or 2 refer to the current row alone.
    void init() {
        m_server.clearOverrides();
        m_server.clearRequests();
    }

    void snoozeOptionsFollowTheLocalClock_data() {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<Times>("expected");
        // 23:30 plus one hour is already 00:30 on the 16th, yet "tomorrow" counts from the 15th
        // and so lands on the 16th at 9:00.
        QTest::newRow("late evening: tomorrow is the next calendar day")
            << local(2024, 5, 15, 23, 30)
            << Times{local(2024, 5, 16, 0, 30), local(2024, 5, 16, 2, 30), local(2024, 5, 16, 9, 0),
                     local(2024, 5, 22, 9, 0)};
        // Forty minutes after the previous row's time the date has changed, so "tomorrow" moves on
        // to the 17th and next week to the 23rd.
        QTest::newRow("just after midnight: tomorrow is not today")
            << local(2024, 5, 16, 0, 10)
            << Times{local(2024, 5, 16, 1, 10), local(2024, 5, 16, 3, 10), local(2024, 5, 17, 9, 0),
                     local(2024, 5, 23, 9, 0)};
        QTest::newRow("Wednesday: next week is the next Wednesday")
            << local(2024, 5, 15, 14, 0)
            << Times{local(2024, 5, 15, 15, 0), local(2024, 5, 15, 17, 0), local(2024, 5, 16, 9, 0),
                     local(2024, 5, 22, 9, 0)};
        // The hour options count elapsed time: 23:30 plus three hours passes the jump from 2:00 to
        // 3:00 and reads 3:30, not 2:30. The 9:00 options keep the wall clock, so tomorrow's is
        // 8.5 hours away instead of 9.5.
        QTest::newRow("clocks go forward overnight")
            << local(2024, 3, 30, 23, 30)
            << Times{local(2024, 3, 31, 0, 30), local(2024, 3, 31, 3, 30), local(2024, 3, 31, 9, 0),
                     local(2024, 4, 6, 9, 0)};
        // Three hours from 22:00 is 1:00, still before the clocks change at 3:00. Tomorrow at 9:00
        // lies after it, so it is 12 hours away although the clock suggests 11.
        QTest::newRow("clocks go back overnight")
            << local(2024, 10, 26, 22, 0)
            << Times{local(2024, 10, 26, 23, 0), local(2024, 10, 27, 1, 0),
                     local(2024, 10, 27, 9, 0), local(2024, 11, 2, 9, 0)};
    }

    void snoozeOptionsFollowTheLocalClock() {
        QFETCH(QDateTime, now);
        QFETCH(Times, expected);
        // The tag is compared as a QByteArray so that its text counts, not its pointer. If both
        // March days have the same UTC offset, the zone has no change that night and the expected
        // 3:30 would not hold.
        if (QTest::currentDataTag() == QByteArray("clocks go forward overnight") &&
            local(2024, 3, 31, 3, 0).offsetFromUtc() == local(2024, 3, 30, 3, 0).offsetFromUtc())
            QSKIP("no daylight-saving zone available");

        const QList<SnoozeOption> options = SnoozeOptions::at(now);
        QStringList labels;
        Times times;
        for (const SnoozeOption &option : options) {
            labels << option.label;
            times << option.until;
        }
        QCOMPARE(labels, QStringList({"Em 1 hora", "Em 3 horas", "Amanhã 9h", "Próxima semana"}));
        // Comparing whole lists also compares their lengths, which keeps expected[i] in range in
        // the loop below.
        QCOMPARE(times, expected);
        // The same instants, not just the same wall-clock readings.
        for (int i = 0; i < times.size(); ++i)
            QCOMPARE(times[i].toSecsSinceEpoch(), expected[i].toSecsSinceEpoch());
    }

    void selectionBarShowsTheCountAndGatesTheActions_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("none") << 0 << "0 selecionada(s)" << false;
        QTest::newRow("one") << 1 << "1 selecionada(s)" << true;
        QTest::newRow("three") << 3 << "3 selecionada(s)" << true;
    }

    void selectionBarShowsTheCountAndGatesTheActions() {
        QFETCH(int, count);
        QFETCH(QString, title);
        QFETCH(bool, enabled);
        SelectionAppBar bar;
        bar.resize(480, 56);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        bar.setCount(count);
        QCOMPARE(bar.title(), title);
        // A pixel near the corner, away from the title and buttons, samples the bar's background
        // colour.
        QCOMPARE(bar.grab().toImage().pixelColor(1, 1), Theme::deepPrimary);

        // The string form of SIGNAL lets three different signals sit in one table. Each name
        // serves to find its button and is also the expected tooltip.
        const QList<std::pair<QString, const char *>> actions{
            {"Transferir", SIGNAL(transferRequested())},
            {"Adiar", SIGNAL(snoozeRequested())},
            {"Fechar (resolver)", SIGNAL(resolveRequested())},
        };
        QStringList trailing;
        for (const auto &[name, signal] : actions) {
            QToolButton *button = nullptr;
            for (QToolButton *candidate : bar.findChildren<QToolButton *>())
                if (candidate->accessibleName() == name)
                    button = candidate;
            QVERIFY2(button, qPrintable(name));
            QCOMPARE(button->toolTip(), name);
            QCOMPARE(button->isEnabled(), enabled);
            trailing << name;
            // A new spy per button counts that button's click only. A disabled button swallows the
            // click, so with a count of 0 the spy must stay empty.
            QSignalSpy spy(&bar, signal);
            QTest::mouseClick(button, Qt::LeftButton);
            QCOMPARE(spy.size(), enabled ? 1 : 0);
        }

        // Closing is always possible.
        QSignalSpy closed(&bar, &SelectionAppBar::closeRequested);
        QToolButton *close = nullptr;
        // The close button is found by elimination, as the one whose accessible name is not among
        // the actions collected above, so this must come after that loop.
        for (QToolButton *candidate : bar.findChildren<QToolButton *>())
            if (!trailing.contains(candidate->accessibleName()))
                close = candidate;
        QVERIFY(close);
        QVERIFY(!close->accessibleName().isEmpty());
        QTest::mouseClick(close, Qt::LeftButton);
        QCOMPARE(closed.size(), 1);
    }

    void runReloadsAndReports_data() {
        QTest::addColumn<QList<qint64>>("failing");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("all succeed") << QList<qint64>{} << "✓ 3 fechada(s)" << Theme::success;
        // Conversation 12 gets a 500 and the other two a 200, which makes one failure out of
        // three.
        QTest::newRow("one of three fails")
            << QList<qint64>{12} << "Falha em 1 de 3 conversa(s)" << Theme::danger;
        QTest::newRow("all fail") << QList<qint64>{11, 12, 13} << "Falha em 3 de 3 conversa(s)"
                                  << Theme::danger;
    }

    void runReloadsAndReports() {
        QFETCH(QList<qint64>, failing);
        QFETCH(QString, report);
        QFETCH(QColor, colour);
        NavigatorWindow window;
        window.navigator->push(new QLabel("lista"));
        const QList<qint64> ids{11, 12, 13};
        for (const qint64 id : ids)
            answerToggle(id, failing.contains(id) ? 500 : 200);

        ChatwootApi api(m_server.baseUrl(), m_server.token(), 3);
        QObject screen;
        int reloads = 0;
        // Starts at a value that no request count can have, so a reload that never ran cannot pass
        // for one that did.
        qsizetype requestsBeforeReload = -1;
        const BulkRun::Action action = [&api](qint64 id) {
            return api.toggleStatus(id, QStringLiteral("resolved"));
        };
        const BulkRun::Reload reload = [&]() -> QCoro::Task<> {
            ++reloads;
            requestsBeforeReload = m_server.requests().size();
            co_return;
        };
        // A QCoro task runs at once up to its first suspension. The progress toast is checked
        // before anything is awaited, so run has to show it before it first waits for a reply.
        auto task = BulkRun::run(ids, "Fechando", "fechada(s)", action, reload, &screen);

        Toast *first = shownToast(window.window);
        QVERIFY(first);
        QCOMPARE(first->text(), QString("Fechando 3 conversa(s)…"));
        QCOMPARE(first->background(), Theme::darkInk);

        TestAwait::await(std::move(task));
        QCOMPARE(reloads, 1);
        // The reload must come after all three requests have reached the server, also in the rows
        // where some or all of them fail.
        QCOMPARE(requestsBeforeReload, 3);
        Toast *last = shownToast(window.window);
        QVERIFY(last);
        QCOMPARE(last->text(), report);
        QCOMPARE(last->background(), colour);

        QStringList paths;
        for (const RecordedRequest &request : m_server.requests()) {
            paths << request.path;
            QCOMPARE(request.body, QByteArray("{\"status\":\"resolved\"}"));
        }
        // Sorted so that the check does not depend on the order in which the requests arrived.
        paths.sort();
        QCOMPARE(paths, QStringList({"/api/v1/accounts/3/conversations/11/toggle_status",
                                     "/api/v1/accounts/3/conversations/12/toggle_status",
                                     "/api/v1/accounts/3/conversations/13/toggle_status"}));
    }

    // When the screen is gone before the run ends, both requests still go out, but there is no
    // reload and no report: the progress toast is the last one shown.
    void runLeavesAClosedScreenAlone() {
        NavigatorWindow window;
        window.navigator->push(new QLabel("lista"));
        for (const qint64 id : {11, 12})
            answerToggle(id, 200);
        ChatwootApi api(m_server.baseUrl(), m_server.token(), 3);
        // Allocated on the heap so that it can be destroyed while the run is under way.
        auto *screen = new QObject;
        int reloads = 0;
        const BulkRun::Action action = [&api](qint64 id) {
            return api.toggleStatus(id, QStringLiteral("resolved"));
        };
        const BulkRun::Reload reload = [&reloads]() -> QCoro::Task<> {
            ++reloads;
            co_return;
        };
        auto task = BulkRun::run({11, 12}, "Fechando", "fechada(s)", action, reload, screen);
        // Deleted before the event loop gets to run, so the replies are handled only after the
        // screen has gone.
        delete screen;
        TestAwait::await(std::move(task));

        QCOMPARE(m_server.requests().size(), 2);
        QCOMPARE(reloads, 0);
        Toast *toast = shownToast(window.window);
        QVERIFY(toast);
        QCOMPARE(toast->text(), QString("Fechando 2 conversa(s)…"));
    }

    void snoozeSheetAnswersTheChosenTime_data() {
        QTest::addColumn<int>("row");
        QTest::newRow("first") << 0;
        QTest::newRow("next week") << 3;
        // A row of -1 stands for a click outside the sheet, which must answer with an empty
        // optional.
        QTest::newRow("dismissed") << -1;
    }

    void snoozeSheetAnswersTheChosenTime() {
        QFETCH(int, row);
        NavigatorWindow window;
        window.navigator->push(new QLabel("lista"));
        // A fixed clock makes the answer predictable: from Wednesday 15 May at 14:00, row 3 is 22
        // May at 9:00.
        const QList<SnoozeOption> options = SnoozeOptions::at(local(2024, 5, 15, 14, 0));
        auto answer = BulkSnoozeSheet::choose(window.navigator, options);

        // The sheet is looked up without waiting, so choose must have pushed it by the time it
        // returns its task.
        QWidget *sheet = window.navigator->top();
        QCOMPARE(sheet->findChild<QLabel *>("sheetTitle")->text(),
                 QString("Adiar selecionadas — volta automático"));
        const QList<ChoiceRow *> rows = rowsOf(sheet);
        QCOMPARE(textsOf(rows),
                 QStringList({"Em 1 hora", "Em 3 horas", "Amanhã 9h", "Próxima semana"}));
        // The sheet's parent takes the click near its top-left corner, outside the sheet, which
        // dismisses it.
        if (row < 0)
            QTest::mouseClick(sheet->parentWidget(), Qt::LeftButton, {}, QPoint(5, 5));
        else
            QTest::mouseClick(rows[row], Qt::LeftButton);

        const std::optional<QDateTime> chosen = TestAwait::await(std::move(answer));
        QCOMPARE(chosen.has_value(), row >= 0);
        // The comparison above has already tied a value to row >= 0, so options is never indexed
        // with -1 here.
        if (chosen)
            QCOMPARE(*chosen, options[row].until);
        // Only the placeholder page is left, so the sheet has been popped whether a row was chosen
        // or not.
        QCOMPARE(window.navigator->depth(), 1);
    }

    // The row index runs through teams and agents together: with teams, 0 and 1 are teams 7 and 8,
    // and 2 and 3 are the agents. Without teams the agents start at 0, so row 1 is the nameless
    // one. Its id of 5000000000 does not fit in 32 bits and must come back whole.
    void transferSheetListsTeamsAndAgents_data() {
        QTest::addColumn<bool>("withTeams");
        QTest::addColumn<int>("row");
        QTest::addColumn<std::optional<TransferTarget>>("expected");
        using Kind = TransferTarget::Kind;
        QTest::newRow("a team") << true << 1 << std::optional(TransferTarget{Kind::Team, 8});
        QTest::newRow("an agent") << true << 2 << std::optional(TransferTarget{Kind::Agent, 41});
        QTest::newRow("no teams: an agent")
            << false << 1 << std::optional(TransferTarget{Kind::Agent, 5000000000});
        QTest::newRow("dismissed") << true << -1 << std::optional<TransferTarget>();
    }

    void transferSheetListsTeamsAndAgents() {
        QFETCH(bool, withTeams);
        QFETCH(int, row);
        QFETCH(std::optional<TransferTarget>, expected);
        NavigatorWindow window;
        window.navigator->push(new QLabel("lista"));
        QList<QJsonObject> teams;
        if (withTeams)
            teams = {named(7, "Suporte"), named(8, "Vendas")};
        // The second agent has no name at all.
        const QList<QJsonObject> agents{named(41, "érica"), named(5000000000, QString())};
        auto answer = BulkTransferSheet::choose(window.navigator, teams, agents);

        QWidget *sheet = window.navigator->top();
        QCOMPARE(sheet->findChild<QLabel *>("sheetTitle")->text(),
                 QString("Transferir selecionadas"));
        // Without teams their caption has to disappear too, not stand above an empty section.
        QCOMPARE(captionsOf(sheet),
                 withTeams ? QStringList({"FILAS", "AGENTES"}) : QStringList({"AGENTES"}));
        const QList<ChoiceRow *> rows = rowsOf(sheet);
        const QStringList texts = textsOf(rows);
        QCOMPARE(texts, withTeams ? QStringList({"Suporte", "Vendas", "érica", ""})
                                  : QStringList({"érica", ""}));
        // The two team rows come before the agents, so the agents start at row 2, or at 0 when
        // there are no teams.
        const int firstAgent = withTeams ? 2 : 0;
        auto *namedAvatar = qobject_cast<Avatar *>(rows[firstAgent]->leading());
        auto *namelessAvatar = qobject_cast<Avatar *>(rows[firstAgent + 1]->leading());
        QVERIFY(namedAvatar && namelessAvatar);
        // The letter is the upper-case form of the name's first character, accent included:
        // "érica" gives "É".
        QCOMPARE(namedAvatar->letter(), QString("É"));
        // An agent without a name has an empty row text, but its avatar falls back to a question
        // mark.
        QCOMPARE(namelessAvatar->letter(), QString("?"));
        // The sheet stays within its share of the window.
        QVERIFY(sheet->height() <= window.navigator->height() * 0.7 + 1);

        if (row < 0)
            QTest::mouseClick(sheet->parentWidget(), Qt::LeftButton, {}, QPoint(5, 5));
        else
            QTest::mouseClick(rows[row], Qt::LeftButton);
        QCOMPARE(TestAwait::await(std::move(answer)), expected);
        QCOMPARE(window.navigator->depth(), 1);
    }
};

// The test class is defined in this source file, so the moc output has to be included after it for
// the Q_OBJECT code to be built.
QTEST_MAIN(TestBulkActions)
#include "tst_bulk_actions.moc"
