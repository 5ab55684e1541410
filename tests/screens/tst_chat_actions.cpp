#include "common/await_task.h"
#include "common/berlin_time.h"
#include "screens/chat/chat_actions.h"
#include "screens/common/chat_agent_avatar.h"
#include "screens/common/chat_choice_row.h"
#include "screens/navigator_window.h"
#include "screens/sheet_probe.h"
#include "services/chatwoot_api.h"
#include "standin_server.h"
#include "theme.h"

#include <QCalendarWidget>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>

using Outcome = ChatActions::Outcome;

namespace {

// The number is spelled out again in conversationPath, so the two must change together or the
// routes no longer match what the actions request.
constexpr qint64 conversationId = 42;
// The 3 here must equal the account id that the tests pass to ChatwootApi.
const QString accountPath = QStringLiteral("/api/v1/accounts/3");
const QString conversationPath = accountPath + QStringLiteral("/conversations/42");

// The result depends on the process time zone, which initTestCase() sets before Qt Test calls any
// data function.
QDateTime local(int year, int month, int day, int hour, int minute) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::LocalTime);
}

// The order matters: tests compare the list with expected texts and also pick rows out of it by
// index.
QList<ChatChoiceRow *> rowsOf(QWidget *sheet) {
    return SheetProbe::topToBottom<ChatChoiceRow>(sheet);
}

QStringList textsOf(const QList<ChatChoiceRow *> &rows) {
    QStringList texts;
    for (const ChatChoiceRow *row : rows)
        texts << row->text();
    return texts;
}

// The match is exact and the first hit wins. A text that is not on the sheet gives nullptr, which
// most callers hand straight to mouseClick, so the names in the data rows must match the sheet's
// wording, accents included.
ChatChoiceRow *rowNamed(QWidget *sheet, const QString &text) {
    for (ChatChoiceRow *row : sheet->findChildren<ChatChoiceRow *>())
        if (row->text() == text)
            return row;
    return nullptr;
}

// The text of the toast on show, and "" when there is none.
QString toastText(QWidget *window) {
    const Toast *toast = SheetProbe::shownToast(window);
    // A null QString compares equal to "", so a data row can write "" to mean that no toast is
    // expected.
    return toast ? toast->text() : QString();
}

// Without a toast this is an invalid colour, which differs from any valid theme colour, so a
// missing toast fails the comparison as a wrong one would.
QColor toastColour(QWidget *window) {
    const Toast *toast = SheetProbe::shownToast(window);
    return toast ? toast->background() : QColor();
}

// Finds a picker's button by its exact text, or gives nullptr. It does not suit the labels sheet's
// save button, whose text carries a changing count.
QPushButton *buttonNamed(QWidget *parent, const QString &text) {
    for (QPushButton *button : parent->findChildren<QPushButton *>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// Builds one entry of an agent list. The same shape serves the account's agents and the members of
// a team.
QJsonObject agent(qint64 id, const QString &name, const QString &availability) {
    return {{"id", id}, {"name", name}, {"availability_status", availability}};
}

// Teams, agents and team members are served as a bare array, unlike labels, which sit inside a
// "payload" object.
QByteArray json(const QJsonArray &array) {
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

} // namespace

// Qt Test runs each private slot as a test, and one with a matching _data slot runs once per data
// row. The helpers above the slots are not slots, so they are not taken for tests.
class TestChatActions : public QObject {
    Q_OBJECT

private:
    // It listens once, in initTestCase(), and lives as long as the test object, so whatever a test
    // overrides stays in place until init() clears it.
    StandinServer m_server;

    // Tests call this again for routes that init() has already set, and count on the later answer
    // replacing the earlier one.
    void answer(const QByteArray &method, const QString &path, int status,
                const QByteArray &body = "{}") {
        RouteOverride route;
        route.status = status;
        route.body = body;
        m_server.overrideRoute(method, path, route);
    }

    // Makes the route lose the connection instead of answering, which exercises failures that come
    // without any HTTP status.
    void drop(const QByteArray &method, const QString &path) {
        RouteOverride route;
        route.drop = true;
        m_server.overrideRoute(method, path, route);
    }

    // Bodies of the POSTs to a path, in order, as JSON objects.
    QList<QJsonObject> posted(const QString &path) const {
        // The path must match in full. A body that is not a JSON object becomes an empty object
        // but still counts as one entry, so the size of the list remains the number of POSTs.
        QList<QJsonObject> bodies;
        for (const RecordedRequest &request : m_server.requests())
            if (request.method == "POST" && request.path == path)
                bodies << QJsonDocument::fromJson(request.body).object();
        return bodies;
    }

    // Counts requests of any method but GET on any path, so a write to an unexpected route is
    // noticed too. The comparison adds 0 or 1 for each request.
    qsizetype writes() const {
        qsizetype count = 0;
        for (const RecordedRequest &request : m_server.requests())
            count += request.method != "GET";
        return count;
    }

private slots:
    // A skip or a failed check here keeps Qt Test from running the test functions at all, so they
    // can rely on the zone and on a listening server.
    void initTestCase() {
        // A zone with a daylight-saving change, for the day names around one.
        if (!useBerlinTime())
            QSKIP("The system is not on Berlin's time (Windows takes no zone from TZ).");
        Theme::apply();
        QVERIFY(m_server.listen());
    }

    // Runs before every data row, not just once per test function. Clearing the requests is what
    // lets posted() and writes() count a single run. The GET for the conversation's own labels has
    // no default here, so a test that opens the labels sheet must set it.
    void init() {
        m_server.clearOverrides();
        m_server.clearRequests();
        answer("GET", accountPath + "/labels", 200,
               "{\"payload\":[{\"id\":1,\"title\":\"bug\"},{\"id\":2,\"title\":\"vip\"},"
               "{\"id\":3,\"title\":\"novo\"}]}");
        answer("POST", conversationPath + "/labels", 200);
        answer("POST", conversationPath + "/assignments", 200);
        answer("POST", conversationPath + "/toggle_status", 200);
        answer("GET", accountPath + "/teams", 200,
               json({QJsonObject{{"id", 7}, {"name", "Suporte"}},
                     QJsonObject{{"id", 8}, {"name", "Vendas"}}}));
        answer("GET", accountPath + "/agents", 200,
               json({agent(1, "Ana", "busy"), agent(2, "Bia", "online"),
                     agent(3, "Caio", "offline"), agent(4, "Duda", "online")}));
        // Only team 8, "Vendas", gets members, so tests that open a queue sheet must click that
        // team. Eva is offline yet comes first, which shows whether the queue sheet reorders its
        // members.
        answer("GET", accountPath + "/teams/8/team_members", 200,
               json({agent(51, "Eva", "offline"), agent(50, "Téo", "online")}));
    }

    void fmtWhenNamesTheDay_data() {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("expected");
        QTest::newRow("an hour later")
            << local(2024, 5, 14, 14, 20) << local(2024, 5, 14, 15, 20) << "hoje 15:20";
        // Only three hours separate the two moments, yet the text says tomorrow: the calendar date
        // decides, not the time elapsed.
        QTest::newRow("past midnight")
            << local(2024, 5, 14, 22, 30) << local(2024, 5, 15, 1, 30) << "amanhã 01:30";
        QTest::newRow("tomorrow at nine")
            << local(2024, 5, 14, 14, 20) << local(2024, 5, 15, 9, 0) << "amanhã 09:00";
        QTest::newRow("a week ahead, no year")
            << local(2024, 5, 14, 14, 20) << local(2024, 5, 21, 9, 0) << "21/05 09:00";
        // A moment already past still counts as today when the date is the same. Yesterday, two
        // rows below, has no word of its own and falls back to day and month.
        QTest::newRow("earlier today")
            << local(2024, 5, 14, 14, 20) << local(2024, 5, 14, 0, 5) << "hoje 00:05";
        QTest::newRow("yesterday")
            << local(2024, 5, 14, 14, 20) << local(2024, 5, 13, 9, 0) << "13/05 09:00";
        QTest::newRow("next year")
            << local(2024, 12, 31, 23, 0) << local(2025, 1, 1, 0, 30) << "amanhã 00:30";
        // Berlin's clocks jump from 02:00 to 03:00 on 31 March 2024, so 23:30 to 09:00 takes 8.5
        // hours instead of 9.5. The day name and the hour must not shift because of it.
        QTest::newRow("tomorrow after clocks go forward")
            << local(2024, 3, 30, 23, 30) << local(2024, 3, 31, 9, 0) << "amanhã 09:00";
        // Berlin is two hours ahead of UTC in May, so 22:30 UTC on the 14th is 00:30 on the 15th.
        // Both the day name and the clock time must come from the converted value.
        QTest::newRow("given in UTC, read in local time")
            << local(2024, 5, 14, 14, 20) << QDateTime(QDate(2024, 5, 14), QTime(22, 30), Qt::UTC)
            << "amanhã 00:30";
    }

    // The current moment is passed in, so these rows give the same result whenever the test runs.
    void fmtWhenNamesTheDay() {
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, when);
        QFETCH(QString, expected);
        QCOMPARE(ChatActions::_fmtWhen(when, now), expected);
    }

    void labelsSaveTheTickedTitles_data() {
        // The titles already on the conversation, in the order the server gives them. The
        // account's own list, which decides the rows of the sheet, comes from init().
        QTest::addColumn<QStringList>("carried");
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<bool>("save");
        QTest::addColumn<int>("saveStatus");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("sent"); // "-": nothing sent
        QTest::addColumn<QString>("toast");
        // The sheet lists bug before vip, but the body keeps the carried order, vip then bug, and
        // appends the new title.
        QTest::newRow("tick one: added at the end")
            << QStringList{"vip", "bug"} << QStringList{"novo"} << true << 200 << "Salvar (3)"
            << QStringList{"vip", "bug", "novo"} << "Marcadores atualizados";
        // An empty list must really be posted, since that is what clears the labels. This is why
        // "nothing sent" needs a marker of its own.
        QTest::newRow("untick all: every label removed")
            << QStringList{"vip", "bug"} << QStringList{"bug", "vip"} << true << 200 << "Salvar (0)"
            << QStringList{} << "Marcadores atualizados";
        // "legado" has no row because the account does not list it, yet it is counted on the
        // button and sent back. Clicking vip twice unticks and reticks it, so the count ends at 2
        // and the order is unchanged.
        QTest::newRow("a label the account lacks is kept")
            << QStringList{"legado", "vip"} << QStringList{"vip", "vip"} << true << 200
            << "Salvar (2)" << QStringList{"legado", "vip"} << "Marcadores atualizados";
        // The button already reads 2, for vip and the newly ticked bug, which shows that ticking
        // alone sends nothing.
        QTest::newRow("dismissed: nothing saved")
            << QStringList{"vip"} << QStringList{"bug"} << false << 200 << "Salvar (2)"
            << QStringList{"-"} << "";
        // No row is clicked, so this also shows that saving an unchanged selection still posts it.
        QTest::newRow("save refused")
            << QStringList{"vip"} << QStringList{} << true << 500 << "Salvar (1)"
            << QStringList{"vip"} << "Falha ao salvar marcadores";
    }

    void labelsSaveTheTickedTitles() {
        QFETCH(QStringList, carried);
        QFETCH(QStringList, clicks);
        QFETCH(bool, save);
        QFETCH(int, saveStatus);
        QFETCH(QString, button);
        QFETCH(QStringList, sent);
        QFETCH(QString, toast);
        // A conversation's labels are plain strings under "payload", whereas the account's labels
        // are objects with a title.
        answer(
            "GET", conversationPath + "/labels", 200,
            QJsonDocument(QJsonObject{{"payload", QJsonArray::fromStringList(carried)}}).toJson());
        answer("POST", conversationPath + "/labels", saveStatus);
        // Each run gets a fresh window, so no toast from an earlier row can be on show. Window and
        // api are declared before the task, so when a failed check returns early the task is
        // destroyed first, while both still exist.
        NavigatorWindow window;
        auto *chat = new QLabel("chat");
        window.navigator->push(chat);
        ChatwootApi api(m_server.baseUrl(), m_server.token(), 3);

        auto task = ChatActions::labels(window.navigator, &api, conversationId, chat);
        // Depth 1 is the chat and depth 2 the sheet on top of it. The sheet opens only after the
        // label lists have arrived over HTTP, so its appearance has to be waited for.
        QTRY_COMPARE(window.navigator->depth(), 2);
        QWidget *sheet = window.navigator->top();
        QCOMPARE(SheetProbe::title(sheet), QString("Marcadores da conversa"));
        const QList<ChatChoiceRow *> rows = rowsOf(sheet);
        QCOMPARE(textsOf(rows), QStringList({"bug", "vip", "novo"}));
        // The ticks at opening must reflect the conversation's labels, before any click changes
        // them.
        for (ChatChoiceRow *row : rows)
            QCOMPARE(row->isChecked(), carried.contains(row->text()));
        for (const QString &click : clicks)
            QTest::mouseClick(rowNamed(sheet, click), Qt::LeftButton);
        // Searched by prefix because the text ends in the number of ticked titles, and through the
        // base class so that the kind of button does not matter. The text is read after the
        // clicks, so it shows the updated count.
        QAbstractButton *saveButton = nullptr;
        for (QAbstractButton *candidate : sheet->findChildren<QAbstractButton *>())
            if (candidate->text().startsWith("Salvar"))
                saveButton = candidate;
        QVERIFY(saveButton);
        QCOMPARE(saveButton->text(), button);
        if (save)
            QTest::mouseClick(saveButton, Qt::LeftButton);
        else
            SheetProbe::dismiss(window.navigator);

        QCOMPARE(TestAwait::await(std::move(task)), Outcome::Nothing);
        // Back to the chat alone: the sheet is gone whether it was saved, refused or dismissed.
        QCOMPARE(window.navigator->depth(), 1);
        const QList<QJsonObject> bodies = posted(conversationPath + "/labels");
        if (sent == QStringList{"-"}) {
            QCOMPARE(bodies.size(), 0);
        } else {
            // QCOMPARE returns from the test on a mismatch, so bodies[0] below is never read from
            // an empty list.
            QCOMPARE(bodies.size(), 1);
            QCOMPARE(bodies[0]["labels"].toVariant().toStringList(), sent);
        }
        QCOMPARE(toastText(window.window), toast);
    }

    // Each row breaks one of the two lists an action needs, showing that either failure alone
    // stops the sheet from opening.
    void failedListsOpenNoSheet_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("toast");
        QTest::newRow("account labels") << "labels" << accountPath + "/labels"
                                        << "Não foi possível carregar marcadores";
        QTest::newRow("conversation labels") << "labels" << conversationPath + "/labels"
                                             << "Não foi possível carregar marcadores";
        QTest::newRow("teams") << "transfer" << accountPath + "/teams"
                               << "Não foi possível carregar filas/agentes";
        QTest::newRow("agents") << "transfer" << accountPath + "/agents"
                                << "Não foi possível carregar filas/agentes";
    }

    void failedListsOpenNoSheet() {
        QFETCH(QString, action);
        QFETCH(QString, failing);
        QFETCH(QString, toast);
        // This must come before the failing answer: in the "conversation labels" row both lines
        // set the same route, and the 500 has to be the one that stays.
        answer("GET", conversationPath + "/labels", 200, "{\"payload\":[]}");
        answer("GET", failing, 500);
        NavigatorWindow window;
        auto *chat = new QLabel("chat");
        window.navigator->push(chat);
        ChatwootApi api(m_server.baseUrl(), m_server.token(), 3);
        // Any action text other than "labels" runs the transfer.
        auto task = action == "labels"
                        ? ChatActions::labels(window.navigator, &api, conversationId, chat)
                        : ChatActions::transfer(window.navigator, &api, conversationId, chat);
        QCOMPARE(TestAwait::await(std::move(task)), Outcome::Nothing);
        QCOMPARE(window.navigator->depth(), 1);
        QCOMPARE(toastText(window.window), toast);
        QCOMPARE(toastColour(window.window), Theme::danger);
    }

    void snoozeSheetOffersTheTimes() {
        NavigatorWindow window;
        auto *chat = new QLabel("chat");
        window.navigator->push(chat);
        ChatwootApi api(m_server.baseUrl(), m_server.token(), 3);
        // Taken before the action starts and paired with a second reading at the end. The action
        // reads the clock somewhere in between, so its deadline can only be bracketed: if the
        // readings are 14:20:05 and 14:20:07, it must fall from 15:20:05 to 15:20:07.
        const QDateTime before = QDateTime::currentDateTime();
        auto task = ChatActions::snooze(window.navigator, &api, conversationId, chat);
        // Read without waiting: the sheet needs nothing from the server, and the test relies on it
        // being pushed before the call returns.
        QWidget *sheet = window.navigator->top();
        QCOMPARE(SheetProbe::title(sheet), QString("Adiar conversa (retorna automático)"));
        const QList<ChatChoiceRow *> rows = rowsOf(sheet);
        QCOMPARE(textsOf(rows), QStringList({"Em 1 hora", "Em 3 horas", "Amanhã 9h",
                                             "Próxima semana", "Escolher data/hora"}));
        QCOMPARE(rows[2]->subtitle(), QString("volta amanhã 09:00"));
        // Next week means seven days after today at nine, written as day and month: opened on 14
        // May, the row reads "volta 21/05 09:00".
        QCOMPARE(rows[3]->subtitle(),
                 "volta " + before.date().addDays(7).toString("dd/MM") + " 09:00");
        // The last row has no moment to announce until the user has picked one.
        QVERIFY(rows[4]->subtitle().isEmpty());
        QTest::mouseClick(rows[0], Qt::LeftButton);
        QCOMPARE(TestAwait::await(std::move(task)), Outcome::CloseChat);
        const QDateTime after = QDateTime::currentDateTime();

        const QList<QJsonObject> bodies = posted(conversationPath + "/toggle_status");
        QCOMPARE(bodies.size(), 1);
        QCOMPARE(bodies[0]["status"].toString(), QString("snoozed"));
        const qint64 until = bodies[0]["snoozed_until"].toInteger();
        QVERIFY(until >= before.addSecs(3600).toSecsSinceEpoch());
        QVERIFY(until <= after.addSecs(3600).toSecsSinceEpoch());
        // Only the start is checked, because the rest depends on when the test runs. The wording
        // of the moment is covered by fmtWhenNamesTheDay().
        QVERIFY(toastText(window.window).startsWith("Adiada — volta "));
        QCOMPARE(toastColour(window.window), Theme::success);
    }

    void snoozeAtAChosenMoment_data() {
        QTest::addColumn<int>("daysAhead");
        QTest::addColumn<QTime>("time");
        QTest::newRow("two days ahead") << 2 << QTime(10, 15);
        // The date picker allows today and the time picker any hour, so a past moment can be
        // chosen. It is expected to be posted as it stands, neither refused nor moved to the next
        // day.
        QTest::newRow("today, a time already past") << 0 << QTime(0, 0);
    }

    void snoozeAtAChosenMoment() {
        QFETCH(int, daysAhead);
        QFETCH(QTime, time);
        NavigatorWindow window;
        auto *chat = new QLabel("chat");
        window.navigator->push(chat);
        ChatwootApi api(m_server.baseUrl(), m_server.token(), 3);
        const QDateTime now = QDateTime::currentDateTime();
        auto task = ChatActions::snooze(window.navigator, &api, conversationId, chat);
        QTest::mouseClick(rowNamed(window.navigator->top(), "Escolher data/hora"), Qt::LeftButton);

        // The pickers open one after the other, each on top of the navigator, so top() is read
        // again for every step instead of being kept from the sheet before.
        QTRY_VERIFY(window.navigator->top()->findChild<QCalendarWidget *>());
        auto *calendar = window.navigator->top()->findChild<QCalendarWidget *>();
        QCOMPARE(calendar->minimumDate(), now.date());
        QCOMPARE(calendar->maximumDate(), now.addDays(365).date());
        // The pickers start one hour from now, not at the current moment. At 23:30 the preselected
        // date is therefore tomorrow and the time 00:30.
        QCOMPARE(calendar->selectedDate(), now.addSecs(3600).date());
        // Keep daysAhead between 0 and 365, the range of the calendar checked just above.
        const QDate date = now.date().addDays(daysAhead);
        calendar->setSelectedDate(date);
        QTest::mouseClick(buttonNamed(window.navigator->top(), "OK"), Qt::LeftButton);

        // Waiting for a QTimeEdit, not merely for a sheet, tells the time picker from the date
        // picker that was on top before it.
        QTRY_VERIFY(window.navigator->top()->findChild<QTimeEdit *>());
        auto *edit = window.navigator->top()->findChild<QTimeEdit *>();
        const QTime inAnHour = now.addSecs(3600).time();
        // Seconds are cut off before comparing, since the picker starts at a whole minute.
        QCOMPARE(edit->time(), QTime(inAnHour.hour(), inAnHour.minute()));
        edit->setTime(time);
        QTest::mouseClick(buttonNamed(window.navigator->top(), "OK"), Qt::LeftButton);

        QCOMPARE(TestAwait::await(std::move(task)), Outcome::CloseChat);
        // Date and time come from two pickers and are joined as local time, so the posted epoch
        // seconds must match that reading.
        const QDateTime chosen(date, time, Qt::LocalTime);
        const QList<QJsonObject> bodies = posted(conversationPath + "/toggle_status");
        QCOMPARE(bodies.size(), 1);
        QCOMPARE(bodies[0]["snoozed_until"].toInteger(), chosen.toSecsSinceEpoch());
        // The expected text goes through the same formatter, so the check holds for any day the
        // test runs on.
        QCOMPARE(toastText(window.window),
                 "Adiada — volta " + ChatActions::_fmtWhen(chosen, QDateTime::currentDateTime()));
    }

    void snoozeThatEndsWithoutClosing_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("toast");
        QTest::newRow("sheet dismissed") << "dismiss"
                                         << "";
        QTest::newRow("date picker cancelled") << "cancel date"
                                               << "";
        QTest::newRow("time picker dismissed") << "dismiss time"
                                               << "";
        QTest::newRow("server refuses") << "refused"
                                        << "Falha ao adiar";
    }

    void snoozeThatEndsWithoutClosing() {
        QFETCH(QString, how);
        QFETCH(QString, toast);
        // Set for every row, though only "refused" gets as far as posting. In the other rows the
        // writes() check shows that the request was never made.
        answer("POST", conversationPath + "/toggle_status", 422);
        NavigatorWindow window;
        auto *chat = new QLabel("chat");
        window.navigator->push(chat);
        ChatwootApi api(m_server.baseUrl(), m_server.token(), 3);
        auto task = ChatActions::snooze(window.navigator, &api, conversationId, chat);
        if (how == "dismiss") {
            SheetProbe::dismiss(window.navigator);
        } else if (how == "refused") {
            QTest::mouseClick(rowNamed(window.navigator->top(), "Em 3 horas"), Qt::LeftButton);
        } else {
            // Both picker rows start here and part after the calendar: one cancels the date, the
            // other accepts it and then dismisses the time.
            QTest::mouseClick(rowNamed(window.navigator->top(), "Escolher data/hora"),
                              Qt::LeftButton);
            QTRY_VERIFY(window.navigator->top()->findChild<QCalendarWidget *>());
            if (how == "cancel date") {
                QTest::mouseClick(buttonNamed(window.navigator->top(), "Cancelar"), Qt::LeftButton);
            } else {
                QTest::mouseClick(buttonNamed(window.navigator->top(), "OK"), Qt::LeftButton);
                QTRY_VERIFY(window.navigator->top()->findChild<QTimeEdit *>());
                SheetProbe::dismiss(window.navigator);
            }
        }
        // Nothing, as opposed to CloseChat, leaves the user in the chat, both after a cancelled
        // choice and after a refused request.
        QCOMPARE(TestAwait::await(std::move(task)), Outcome::Nothing);
        QCOMPARE(window.navigator->depth(), 1);
        QCOMPARE(writes(), how == "refused" ? 1 : 0);
        QCOMPARE(toastText(window.window), toast);
    }

    void transferSheetListsOnlineAgentsFirst_data() {
        QTest::addColumn<bool>("withTeams");
        QTest::addColumn<bool>("withAgents");
        QTest::newRow("teams and agents") << true << true;
        QTest::newRow("no teams") << false << true;
        QTest::newRow("nobody") << false << false;
    }

    void transferSheetListsOnlineAgentsFirst() {
        QFETCH(bool, withTeams);
        QFETCH(bool, withAgents);
        if (!withTeams)
            answer("GET", accountPath + "/teams", 200, "[]");
        if (!withAgents)
            answer("GET", accountPath + "/agents", 200, "[]");
        NavigatorWindow window;
        auto *chat = new QLabel("chat");
        window.navigator->push(chat);
        ChatwootApi api(m_server.baseUrl(), m_server.token(), 3);
        auto task = ChatActions::transfer(window.navigator, &api, conversationId, chat);
        QTRY_COMPARE(window.navigator->depth(), 2);
        QWidget *sheet = window.navigator->top();
        QCOMPARE(SheetProbe::title(sheet), QString("Transferir conversa"));
        // The queue caption disappears when there are no teams, while the agent caption stays even
        // with no agent to list.
        QCOMPARE(SheetProbe::captions(sheet),
                 withTeams ? QStringList({"FILAS", "AGENTES"}) : QStringList({"AGENTES"}));
        // Agents are served as Ana (busy), Bia (online), Caio (offline), Duda (online). The online
        // ones move to the front and each group keeps its served order: Bia, Duda, then Ana, Caio.
        QStringList expected;
        if (withTeams)
            expected << "Suporte"
                     << "Vendas";
        if (withAgents)
            expected << "Bia"
                     << "Duda"
                     << "Ana"
                     << "Caio";
        const QList<ChatChoiceRow *> rows = rowsOf(sheet);
        QCOMPARE(textsOf(rows), expected);
        QStringList subtitles;
        QList<bool> dots;
        for (ChatChoiceRow *row : rows) {
            subtitles << row->subtitle();
            // Queue rows have no agent avatar in front, so the cast gives null and they add no
            // dot. With both lists shown there are six subtitles but only four dots.
            if (auto *avatar = qobject_cast<ChatAgentAvatar *>(row->leading()))
                dots << avatar->online();
        }
        if (withTeams)
            QCOMPARE(subtitles.mid(0, 2), QStringList(2, "Toque para ver agentes da fila"));
        if (withAgents) {
            // A busy agent is listed with those offline, and says it is busy.
            QCOMPARE(subtitles.mid(withTeams ? 2 : 0),
                     QStringList({"Disponível", "Disponível", "Ocupado", "Indisponível"}));
            QCOMPARE(dots, QList<bool>({true, true, false, false}));
        }
        // The sheet may take up to 70% of the navigator's height however many rows it has. The
        // extra pixel allows for rounding.
        QVERIFY(sheet->height() <= window.navigator->height() * 0.7 + 1);
        SheetProbe::dismiss(window.navigator);
        QCOMPARE(TestAwait::await(std::move(task)), Outcome::Nothing);
        QCOMPARE(writes(), 0);
    }

    void transferAssignsQueueThenAgent_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second"); // in the queue sheet; empty: none
        QTest::addColumn<int>("teamStatus");
        QTest::addColumn<QList<QJsonObject>>("sent");
        QTest::addColumn<QString>("toast");
        using Bodies = QList<QJsonObject>;
        // An agent picked directly is assigned without touching the conversation's team, so a
        // single body is expected.
        QTest::newRow("an agent") << "Duda"
                                  << "" << 200 << Bodies{{{"assignee_id", 4}}}
                                  << "Transferido para Duda";
        QTest::newRow("the queue alone") << "Vendas"
                                         << "Transferir só para a fila" << 200
                                         << Bodies{{{"team_id", 8}}} << "Transferido para Vendas";
        // Two separate POSTs go to the same path, the team first and then the agent. The toast
        // names only the agent, the more specific of the two.
        QTest::newRow("a member of the queue")
            << "Vendas"
            << "Eva" << 200 << Bodies{{{"team_id", 8}}, {{"assignee_id", 51}}}
            << "Transferido para Eva";
        // Exactly one body is expected: once the team's request fails, no request for the agent
        // may follow.
        QTest::newRow("queue refused: the agent is left alone")
            << "Vendas"
            << "Téo" << 500 << Bodies{{{"team_id", 8}}} << "Falha ao transferir";
        // Choosing a queue commits nothing by itself. Only a choice in the second sheet sends a
        // request.
        QTest::newRow("queue sheet dismissed") << "Vendas"
                                               << "-" << 200 << Bodies{} << "";
    }

    void transferAssignsQueueThenAgent() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, teamStatus);
        QFETCH(QList<QJsonObject>, sent);
        QFETCH(QString, toast);
        if (teamStatus != 200) {
            // The agent assignment would pass: only the queue's refusal may stop it.
            RouteOverride refused;
            refused.status = teamStatus;
            refused.body = "{}";
            m_server.overrideRoute("POST", conversationPath + "/assignments", refused);
        }
        // The queue's members are agents of the account like any other.
        answer("GET", accountPath + "/agents", 200,
               json({agent(1, "Ana", "busy"), agent(4, "Duda", "online"),
                     agent(51, "Eva", "offline"), agent(50, "Téo", "online")}));
        NavigatorWindow window;
        auto *chat = new QLabel("chat");
        window.navigator->push(chat);
        ChatwootApi api(m_server.baseUrl(), m_server.token(), 3);
        auto task = ChatActions::transfer(window.navigator, &api, conversationId, chat);
        QTRY_COMPARE(window.navigator->depth(), 2);
        QTest::mouseClick(rowNamed(window.navigator->top(), first), Qt::LeftButton);
        if (!second.isEmpty()) {
            // The first sheet is also at depth 2, so depth alone could be met before the queue
            // sheet replaces it. The row that only the queue sheet has settles which one is on
            // top.
            QTRY_VERIFY(window.navigator->depth() == 2 &&
                        rowNamed(window.navigator->top(), "Transferir só para a fila"));
            QWidget *queue = window.navigator->top();
            QCOMPARE(SheetProbe::title(queue), QString("Fila: Vendas"));
            // The row for the queue alone comes first, then the members. Offline Eva stays ahead
            // of online Téo, so the online-first order of the account's agents does not apply
            // here.
            QCOMPARE(textsOf(rowsOf(queue)),
                     QStringList({"Transferir só para a fila", "Eva", "Téo"}));
            QCOMPARE(rowsOf(queue)[0]->subtitle(), QString("Sem agente específico"));
            if (second == "-")
                SheetProbe::dismiss(window.navigator);
            else
                QTest::mouseClick(rowNamed(queue, second), Qt::LeftButton);
        }
        QCOMPARE(TestAwait::await(std::move(task)), Outcome::Nothing);
        QCOMPARE(window.navigator->depth(), 1);
        // Comparing whole lists checks the number, the order and the content of the requests at
        // once.
        QCOMPARE(posted(conversationPath + "/assignments"), sent);
        QCOMPARE(toastText(window.window), toast);
    }

    // A failed members request does not stop the transfer. Unlike a failure to load teams or
    // agents, it raises no toast, and the sheet still opens so that the queue itself can be
    // chosen.
    void queueWithoutMembersOffersTheQueueAlone() {
        answer("GET", accountPath + "/teams/8/team_members", 500);
        NavigatorWindow window;
        auto *chat = new QLabel("chat");
        window.navigator->push(chat);
        ChatwootApi api(m_server.baseUrl(), m_server.token(), 3);
        auto task = ChatActions::transfer(window.navigator, &api, conversationId, chat);
        QTRY_COMPARE(window.navigator->depth(), 2);
        QTest::mouseClick(rowNamed(window.navigator->top(), "Vendas"), Qt::LeftButton);
        QTRY_VERIFY(window.navigator->depth() == 2 &&
                    rowNamed(window.navigator->top(), "Transferir só para a fila"));
        QCOMPARE(textsOf(rowsOf(window.navigator->top())),
                 QStringList({"Transferir só para a fila"}));
        QVERIFY(toastText(window.window).isEmpty());
        SheetProbe::dismiss(window.navigator);
        QCOMPARE(TestAwait::await(std::move(task)), Outcome::Nothing);
    }

    void statusSendsTheChosenStatus_data() {
        QTest::addColumn<int>("row"); // -1: dismissed
        QTest::addColumn<bool>("dropped");
        // Empty means that no request may be made at all, which is the dismissed row.
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("toast");
        QTest::newRow("open") << 0 << false << "open"
                              << "Status: Ativa (aberta)";
        QTest::newRow("pending") << 1 << false << "pending"
                                 << "Status: Pendente";
        QTest::newRow("resolved") << 2 << false << "resolved"
                                  << "Status: Resolvida";
        // The status is still expected among the recorded requests, since the server notes the
        // request before cutting the connection. Only the toast tells the user that it failed.
        QTest::newRow("connection lost") << 2 << true << "resolved"
                                         << "Falha ao mudar status";
        QTest::newRow("dismissed") << -1 << false << ""
                                   << "";
    }

    void statusSendsTheChosenStatus() {
        QFETCH(int, row);
        QFETCH(bool, dropped);
        QFETCH(QString, sent);
        QFETCH(QString, toast);
        if (dropped)
            drop("POST", conversationPath + "/toggle_status");
        NavigatorWindow window;
        auto *chat = new QLabel("chat");
        window.navigator->push(chat);
        ChatwootApi api(m_server.baseUrl(), m_server.token(), 3);
        auto task = ChatActions::status(window.navigator, &api, conversationId, chat);
        // As with snoozing, the sheet needs no data from the server and is expected on top as soon
        // as the call returns.
        QWidget *sheet = window.navigator->top();
        QCOMPARE(SheetProbe::title(sheet), QString("Mudar status da conversa"));
        const QList<ChatChoiceRow *> rows = rowsOf(sheet);
        QCOMPARE(textsOf(rows), QStringList({"Ativa (aberta)", "Pendente", "Resolvida"}));
        if (row < 0)
            SheetProbe::dismiss(window.navigator);
        else
            QTest::mouseClick(rows[row], Qt::LeftButton);
        QCOMPARE(TestAwait::await(std::move(task)), Outcome::Nothing);
        QCOMPARE(window.navigator->depth(), 1);
        const QList<QJsonObject> bodies = posted(conversationPath + "/toggle_status");
        // A dropped connection may be retried by the network stack itself: count sends, not tries.
        QCOMPARE(bodies.isEmpty(), sent.isEmpty());
        if (!sent.isEmpty())
            QCOMPARE(bodies[0]["status"].toString(), sent);
        QCOMPARE(toastText(window.window), toast);
    }

    void assignToMe_data() {
        QTest::addColumn<qint64>("myAgentId");
        QTest::addColumn<bool>("dropped");
        // Only zero or non-zero counts here: the test checks whether a request was made, not how
        // many.
        QTest::addColumn<int>("requests");
        QTest::addColumn<QString>("toast");
        // This id does not fit in 32 bits, whose largest unsigned value is 4294967295, so it would
        // come back changed if it were narrowed on its way into the JSON.
        QTest::newRow("known agent") << qint64(5000000000) << false << 1 << "Conversa assumida";
        // An id of 0 stands for an agent that is not known: the action ends without a request and
        // without a toast.
        QTest::newRow("unknown agent") << qint64(0) << false << 0 << "";
        QTest::newRow("failure is told") << qint64(5) << true << 1 << "Falha ao assumir conversa";
    }

    void assignToMe() {
        QFETCH(qint64, myAgentId);
        QFETCH(bool, dropped);
        QFETCH(int, requests);
        QFETCH(QString, toast);
        if (dropped)
            drop("POST", conversationPath + "/assignments");
        NavigatorWindow window;
        auto *chat = new QLabel("chat");
        window.navigator->push(chat);
        ChatwootApi api(m_server.baseUrl(), m_server.token(), 3);
        // No navigator is passed, as there is no sheet to open. The chat widget is the action's
        // only link to the window where its toast must appear.
        auto task = ChatActions::assignToMe(&api, conversationId, myAgentId, chat);
        QCOMPARE(TestAwait::await(std::move(task)), Outcome::Nothing);
        const QList<QJsonObject> bodies = posted(conversationPath + "/assignments");
        QCOMPARE(bodies.isEmpty(), requests == 0);
        if (requests)
            QCOMPARE(bodies[0]["assignee_id"].toInteger(), myAgentId);
        QCOMPARE(toastText(window.window), toast);
    }

    void closedChatGetsNoToast() {
        RouteOverride slow;
        slow.status = 200;
        slow.body = "{}";
        // The delay keeps the reply pending while the chat is closed below, so the action resumes
        // only after its widget has gone.
        slow.delayMs = 200;
        m_server.overrideRoute("POST", conversationPath + "/assignments", slow);
        NavigatorWindow window;
        auto *chat = new QLabel("chat");
        // A screen underneath, so that popping the chat still leaves the navigator something to
        // show.
        window.navigator->push(new QLabel("lista"));
        window.navigator->push(chat);
        ChatwootApi api(m_server.baseUrl(), m_server.token(), 3);
        auto task = ChatActions::assignToMe(&api, conversationId, 5, chat);
        window.navigator->pop();
        // Carries out pending deleteLater() calls now instead of leaving them to a later event
        // loop, so the chat is destroyed before the reply arrives. The chat pointer must not be
        // used after this.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(TestAwait::await(std::move(task)), Outcome::Nothing);
        // Closing the chat does not withdraw the assignment: the request has still reached the
        // server, and only the message about it is left out.
        QCOMPARE(posted(conversationPath + "/assignments").size(), 1);
        QCOMPARE(toastText(window.window), QString());
    }
};

// The test class is declared in a .cpp file with Q_OBJECT, so its generated moc code has to be
// included at the end, after the class is complete.
QTEST_MAIN(TestChatActions)
#include "tst_chat_actions.moc"
