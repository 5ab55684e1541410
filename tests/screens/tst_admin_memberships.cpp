/*
 * Checks the teams and inboxes screens against a test server: their lists, the creation and
 * deletion of teams, and the sheet in which the agents of a team or inbox are ticked. init
 * restores agents, teams, inboxes and memberships before each test, so the ids 20 ("Suporte") and
 * 30 ("Site") can be written straight into the paths. The checklist tests take the same steps for
 * both screens and switch path, body and wording by kind. A click on a row fetches the current
 * members, the sheet opens over the list, and saving sends the complete list of ids in one PATCH.
 * open() empties the request log after the first load, so later counts belong to the action under
 * test.
 */
#include "common/await_task.h"
#include "screens/admin/inboxes_screen.h"
#include "screens/admin/member_checklist_sheet.h"
#include "screens/admin/teams_screen.h"
#include "screens/admin_probe.h"
#include "screens/common/chat_choice_row.h"
#include "screens/common/primary_button.h"
#include "screens/navigator_window.h"
#include "services/chatwoot_api.h"
#include "theme.h"
#include "ui/app_bar.h"
#include "ui/floating_button.h"
#include "ui/icons.h"

#include <QToolButton>

using namespace AdminProbe;

namespace {

const QString teamsPath = accountPath + QStringLiteral("/teams");
const QString inboxesPath = accountPath + QStringLiteral("/inboxes");

QJsonObject team(qint64 id, const QString &name, const QString &description) {
    return {{"id", id}, {"name", name}, {"description", description}};
}

QJsonObject inbox(qint64 id, const QString &name, const QString &channelType) {
    return {{"id", id}, {"name", name}, {"channel_type", channelType}};
}

// Finds an agent's row in the sheet by name. It gives null when no row has that name, so the
// clicks listed in membersChecklist_data must use names that init sets up.
ChatChoiceRow *checklistRow(QWidget *sheet, const QString &name) {
    for (ChatChoiceRow *row : sheet->findChildren<ChatChoiceRow *>())
        if (row->text() == name)
            return row;
    return nullptr;
}

} // namespace

// Teams and inboxes: the list pattern, creation and deletion of teams, and the member
// checklist both screens share.
class TestAdminMemberships : public AdminTestBase {
    Q_OBJECT

private:
    // One opener serves both screens, since each is built from the API object alone. It returns
    // null when the wait for the first load fails, so callers check the result before using it.
    template <typename Screen> Screen *open() {
        auto *screen = new Screen(m_api.get());
        navigator()->push(screen);
        if (!waitForLoad(screen))
            return nullptr;
        // From here on the log holds only what the test causes, which lets the reload checks
        // expect exactly 1 or 0 GETs of the list.
        m_server.clearRequests();
        return screen;
    }

    // Looks a row up by its title, so that the tests do not depend on the order of the list. Call
    // it again after a reload, because the rows may have been built anew.
    AdminRow *rowTitled(AdminListScreen *screen, const QString &title) {
        for (AdminRow *row : rowsOf(screen))
            if (row->title() == title)
                return row;
        return nullptr;
    }

private slots:
    void initTestCase() { QVERIFY(startServer()); }

    void init() {
        m_server.clearOverrides();
        StandinAccount &account = *m_server.data().account(1);
        // These three agents are the rows each checklist has to show, whether or not they are
        // members.
        account.agents = {agent(3, "Bruno", "bruno@x.test"), agent(4, "Camila", "camila@x.test"),
                          agent(5, "Diego", "diego@x.test")};
        account.teams = {team(20, "Suporte", "Dúvidas gerais"), team(21, "Vendas", "")};
        // Maps a team id to the ids of its agents: Camila (4) is in team 20, and team 21 has
        // nobody. Tests that fix the answer for the members path do not see these values.
        account.teamMembers = {{20, {4}}, {21, {}}};
        account.inboxes = {inbox(30, "Site", "Channel::WebWidget"),
                           inbox(31, "Zap", "Channel::Whatsapp")};
        account.inboxMembers = {{30, {3}}, {31, {}}};
        openWindow();
    }

    void cleanup() { closeWindow(); }

    void teamsListShowsSpinnerThenRowsOrEmptyText_data() {
        QTest::addColumn<bool>("withTeams");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("subtitles");
        QTest::addColumn<bool>("emptyTextShown");
        // A team with an empty description shows a hint in its place, here "Toque para gerenciar
        // agentes" for "Vendas".
        QTest::newRow("two teams")
            << true << 200 << QStringList{"Suporte", "Vendas"}
            << QStringList{"Dúvidas gerais", "Toque para gerenciar agentes"} << false;
        QTest::newRow("none") << false << 200 << QStringList{} << QStringList{} << true;
        // A first load that fails has no rows to fall back on, so it ends on the same text as an
        // account without teams, and no toast appears.
        QTest::newRow("refused, no message")
            << true << 500 << QStringList{} << QStringList{} << true;
    }

    void teamsListShowsSpinnerThenRowsOrEmptyText() {
        QFETCH(bool, withTeams);
        QFETCH(int, status);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, subtitles);
        QFETCH(bool, emptyTextShown);
        if (!withTeams)
            m_server.data().account(1)->teams.clear();
        if (status != 200)
            answer(m_server, "GET", teamsPath, status);

        // Not opened through open(), because that waits for the load and the spinner would be gone
        // by then.
        auto *screen = new TeamsScreen(m_api.get());
        navigator()->push(screen);
        QCOMPARE(screen->appBar()->title(), QStringLiteral("Gerenciar filas"));
        QCOMPARE(screen->pages()->currentWidget(), screen->pages()->spinnerPage());
        QVERIFY(waitForLoad(screen));
        QCOMPARE(titlesOf(screen), titles);
        QCOMPARE(subtitlesOf(screen), subtitles);
        // Comparing a bool lets one line check both outcomes: the empty label is the current page,
        // or it is not.
        QCOMPARE(screen->pages()->currentWidget() == screen->pages()->emptyLabel(), emptyTextShown);
        // The text is set whether or not its page is showing, so it can be checked for every row.
        QCOMPARE(screen->pages()->emptyLabel()->text(),
                 QStringLiteral("Nenhuma fila criada ainda"));
        QCOMPARE(toastText(m_window->window), QString());
        QCOMPARE(screen->floatingButton()->text(), QStringLiteral("Nova fila"));
    }

    void createTeam_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("close"); // "confirm", "cancel" or "escape"
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("sent"); // empty: nothing sent
        QTest::addColumn<QString>("toast");
        // Shared by the rows "trimmed" and "refused", which type the same text. "  Financeiro "
        // and "\tBoletos  " lose the blanks and the tab at their ends before they are sent.
        const QJsonObject trimmed{
            {"name", "Financeiro"}, {"description", "Boletos"}, {"allow_auto_assign", true}};
        QTest::newRow("trimmed") << "  Financeiro "
                                 << "\tBoletos  "
                                 << "confirm" << 200 << trimmed << "Fila criada";
        // The description is optional. It is sent as an empty string and not left out of the body.
        QTest::newRow("no description")
            << "Financeiro"
            << ""
            << "confirm" << 200
            << QJsonObject{{"name", "Financeiro"}, {"description", ""}, {"allow_auto_assign", true}}
            << "Fila criada";
        // The name alone decides: a filled-in description does not make up for a blank name.
        QTest::newRow("name of spaces only") << "   "
                                             << "x"
                                             << "confirm" << 200 << QJsonObject() << "";
        QTest::newRow("cancelled") << "Financeiro"
                                   << ""
                                   << "cancel" << 200 << QJsonObject() << "";
        QTest::newRow("escape") << "Financeiro"
                                << ""
                                << "escape" << 200 << QJsonObject() << "";
        QTest::newRow("refused") << "  Financeiro "
                                 << "\tBoletos  "
                                 << "confirm" << 422 << trimmed << "Falha ao criar fila";
    }

    void createTeam() {
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(QString, close);
        QFETCH(int, status);
        QFETCH(QJsonObject, sent);
        QFETCH(QString, toast);
        // Only the failing rows get a fixed answer. A success goes through the server's own
        // handling, which has to add the team for the reloaded list to contain "Financeiro".
        if (status != 200)
            answer(m_server, "POST", teamsPath, status);
        TeamsScreen *screen = open<TeamsScreen>();
        QVERIFY(screen);

        screen->floatingButton()->click();
        // Without a dialog on top, the lookups below would search the list screen instead and find
        // no title label.
        QVERIFY(navigator()->top() != screen);
        QCOMPARE(navigator()->top()->findChild<QLabel *>("dialogTitle")->text(),
                 QStringLiteral("Nova fila"));
        QCOMPARE(dialogButton(navigator(), "confirm")->text(), QStringLiteral("Criar"));
        QVERIFY(fill(navigator(), "name", name));
        QVERIFY(fill(navigator(), "description", description));
        // Only the row with the blank name gets here with "confirm" and nothing to send. Cancelled
        // and escaped rows also have an empty body, but close the dialog the ordinary way.
        if (close == "confirm" && sent.isEmpty())
            QVERIFY(confirmRefused(navigator()));
        else
            closeDialog(navigator(), close);
        QTRY_COMPARE(navigator()->top(), screen);

        if (sent.isEmpty()) {
            QVERIFY(nothingHappened(m_server, m_window->window));
            return;
        }
        QTRY_COMPARE(toastText(m_window->window), toast);
        QCOMPARE(lastBody(m_server, "POST", teamsPath), sent);
        QCOMPARE(toastColour(m_window->window), status == 200 ? Theme::success : Theme::danger);
        if (status == 200) {
            // The new team appears last and the titles are polled, because the toast may come
            // before the reloaded list.
            QTRY_COMPARE(titlesOf(screen), (QStringList{"Suporte", "Vendas", "Financeiro"}));
        } else {
            // Allows 50 ms for an unwanted reload to reach the server before the log is checked
            // for none.
            QTest::qWait(50);
            QCOMPARE(countOf(m_server, "GET", teamsPath), 0);
        }
    }

    void deleteTeam_data() {
        QTest::addColumn<QString>("close"); // "confirm", "cancel" or "outside"
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QStringList>("titlesAfter");
        QTest::newRow("confirmed")
            << "confirm" << false << QStringList{"DELETE " + teamsPath + "/20"} << "Fila excluída"
            << QStringList{"Vendas"};
        QTest::newRow("cancelled")
            << "cancel" << false << QStringList{} << "" << QStringList{"Suporte", "Vendas"};
        QTest::newRow("tap outside")
            << "outside" << false << QStringList{} << "" << QStringList{"Suporte", "Vendas"};
        // A refused deletion has sent its request all the same, but both teams must stay in the
        // list.
        QTest::newRow("refused") << "confirm" << true << QStringList{"DELETE " + teamsPath + "/20"}
                                 << "Falha ao excluir" << QStringList{"Suporte", "Vendas"};
    }

    void deleteTeam() {
        QFETCH(QString, close);
        QFETCH(bool, refused);
        QFETCH(QStringList, sent);
        QFETCH(QString, toast);
        QFETCH(QStringList, titlesAfter);
        if (refused)
            answer(m_server, "DELETE", teamsPath + "/20", 500);
        TeamsScreen *screen = open<TeamsScreen>();
        QVERIFY(screen);

        // The button at the row's end deletes, while a click on the row itself opens the member
        // checklist, so the test has to press the trailing widget.
        auto *remove = rowTitled(screen, "Suporte")->trailing();
        static_cast<QToolButton *>(remove)->click();
        QWidget *dialog = navigator()->top();
        QCOMPARE(dialog->findChild<QLabel *>("dialogTitle")->text(),
                 QStringLiteral("Excluir fila"));
        QCOMPARE(dialog->findChild<QLabel *>("dialogText")->text(),
                 QStringLiteral("Excluir a fila \"Suporte\"? Esta ação é irreversível."));
        QCOMPARE(dialogButton(navigator(), "confirm")->text(), QStringLiteral("Excluir"));
        closeDialog(navigator(), close);
        QTRY_COMPARE(navigator()->top(), screen);
        // Without a toast there is nothing to poll for, so 50 ms pass in which a wrongly sent
        // request would reach the log.
        if (toast.isEmpty())
            QTest::qWait(50);
        else
            QTRY_COMPARE(toastText(m_window->window), toast);
        // Compares all writes and does not just look for one, so a second DELETE or any other
        // change fails too.
        QCOMPARE(writes(m_server), sent);
        QTRY_COMPARE(titlesOf(screen), titlesAfter);
    }

    // The checklist of both screens: current members ticked, the count in the button, ids
    // sent in the order they were ticked, nothing sent unless saved.
    void membersChecklist_data() {
        QTest::addColumn<QString>("kind"); // "team" or "inbox"
        QTest::addColumn<QByteArray>("members");
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QList<qint64>>("sent"); // {-1}: nothing sent
        QTest::addColumn<QString>("toast");
        const QByteArray camila = json({QJsonObject{{"id", 4}}});
        // Camila (4) starts out ticked, then Diego (5) and Bruno (3) are added. The ids go out as
        // 4, 5, 3, in the order of ticking and not sorted, and three ticks give "Salvar (3
        // agentes)".
        QTest::newRow("team: tick two after the member")
            << "team" << camila << QStringList{"Diego", "Bruno"} << true << "Salvar (3 agentes)"
            << QList<qint64>{4, 5, 3} << "Agentes atualizados";
        // A click on a ticked row unticks it. Having no members is a valid choice and is sent as
        // an empty array.
        QTest::newRow("team: untick the only member sends an empty list")
            << "team" << camila << QStringList{"Camila"} << true << "Salvar (0 agentes)"
            << QList<qint64>{} << "Agentes atualizados";
        // Agent 99 has no row in the sheet, yet is counted by the button and sent back: 99 and 4
        // from the server, then 3 from the click. Otherwise saving would remove a member the user
        // never saw.
        QTest::newRow("team: a member outside the agent list is kept")
            << "team" << json({QJsonObject{{"id", 99}}, QJsonObject{{"id", 4}}})
            << QStringList{"Bruno"} << true << "Salvar (3 agentes)" << QList<qint64>{99, 4, 3}
            << "Agentes atualizados";
        // The button already counts Diego, 1 + 1 = 2, but ticks reach the server only through the
        // save button.
        QTest::newRow("team: closed by a tap outside")
            << "team" << camila << QStringList{"Diego"} << false << "Salvar (2 agentes)"
            << QList<qint64>{-1} << "";
        QTest::newRow("inbox: tick one")
            << "inbox" << json({QJsonObject{{"id", 3}}}) << QStringList{"Camila"} << true
            << "Salvar (2 agentes)" << QList<qint64>{3, 4} << "Agentes do canal atualizados";
        // The members may also come wrapped in an object under "payload". Nothing is clicked here,
        // so sending 5 back proves that the wrapped list was read.
        QTest::newRow("inbox: members as payload")
            << "inbox" << QByteArray("{\"payload\":[{\"id\":5}]}") << QStringList{} << true
            << "Salvar (1 agentes)" << QList<qint64>{5} << "Agentes do canal atualizados";
        QTest::newRow("inbox: closed by a tap outside")
            << "inbox" << json({QJsonObject{{"id", 3}}}) << QStringList{"Camila"} << false
            << "Salvar (2 agentes)" << QList<qint64>{-1} << "";
    }

    void membersChecklist() {
        QFETCH(QString, kind);
        QFETCH(QByteArray, members);
        QFETCH(QStringList, clicks);
        QFETCH(bool, save);
        QFETCH(QString, button);
        QFETCH(QList<qint64>, sent);
        QFETCH(QString, toast);
        const bool isTeam = kind == "team";
        // Members are read from a path with the id of the team or inbox in it. A team's changes go
        // back to that same path, but an inbox's go to one without the id.
        const QString membersPath =
            isTeam ? teamsPath + "/20/team_members" : accountPath + "/inbox_members/30";
        // Replaces the members that init stored, so that each data row chooses its own starting
        // point.
        answer(m_server, "GET", membersPath, 200, members);
        // The stand-in refuses ids that are not agents; a real server takes them.
        if (isTeam)
            answer(m_server, "PATCH", membersPath, 200);
        // The cast gives both arms of the conditional operator the same type; the pointer to the
        // inboxes screen then converts to the base class by itself.
        AdminListScreen *screen =
            isTeam ? static_cast<AdminListScreen *>(open<TeamsScreen>()) : open<InboxesScreen>();
        QVERIFY(screen);

        rowTitled(screen, isTeam ? "Suporte" : "Site")->click();
        // The sheet opens only after the members have been fetched, so it has to be waited for.
        QTRY_VERIFY(qobject_cast<MemberChecklistSheet *>(navigator()->top()));
        auto *sheet = static_cast<MemberChecklistSheet *>(navigator()->top());
        QCOMPARE(SheetProbe::title(sheet), isTeam ? QStringLiteral("Agentes da fila \"Suporte\"")
                                                  : QStringLiteral("Agentes em \"Site\""));
        const QList<ChatChoiceRow *> rows = SheetProbe::topToBottom<ChatChoiceRow>(sheet);
        // One row for each agent of the account; a member who is not among the agents, such as 99,
        // adds none.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0)->text(), QStringLiteral("Bruno"));
        QCOMPARE(rows.at(0)->subtitle(), QStringLiteral("bruno@x.test"));
        // Clicked one after another in the given order, which the ids in the request must follow.
        for (const QString &name : clicks)
            checklistRow(sheet, name)->click();
        QCOMPARE(sheet->saveButton()->text(), button);

        if (save)
            sheet->saveButton()->click();
        else
            SheetProbe::dismiss(navigator());
        QTRY_COMPARE(navigator()->top(), screen);
        // {-1} marks a row that sends nothing. An empty list cannot do so, because it stands for a
        // real request that removes all members.
        if (sent == QList<qint64>{-1}) {
            QVERIFY(nothingHappened(m_server, m_window->window));
            return;
        }
        QTRY_COMPARE(toastText(m_window->window), toast);
        // Arrays are compared element by element, so the right ids in the wrong order fail as
        // well.
        QJsonArray ids;
        for (const qint64 id : sent)
            ids.append(id);
        // The team's id is part of the path, so the body holds only user_ids. The inbox path
        // carries no id, so the body has to name the inbox.
        if (isTeam) {
            QCOMPARE(lastBody(m_server, "PATCH", membersPath), (QJsonObject{{"user_ids", ids}}));
        } else {
            QCOMPARE(lastBody(m_server, "PATCH", accountPath + "/inbox_members"),
                     (QJsonObject{{"inbox_id", 30}, {"user_ids", ids}}));
        }
        // The list reloads after the change.
        QTRY_VERIFY(countOf(m_server, "GET", isTeam ? teamsPath : inboxesPath) == 1);
    }

    void aSecondPressWhileAChecklistRunsIsIgnored_data() {
        QTest::addColumn<bool>("isTeam");
        QTest::newRow("team") << true;
        QTest::newRow("inbox") << false;
    }

    // A double click on a row opens one checklist: a second, stale one left beneath would undo
    // the first one's save when saved in its turn. Once the first is settled, the row opens
    // again.
    void aSecondPressWhileAChecklistRunsIsIgnored() {
        QFETCH(bool, isTeam);
        const QString membersPath =
            isTeam ? teamsPath + "/20/team_members" : accountPath + "/inbox_members/30";
        answer(m_server, "GET", membersPath, 200, json({QJsonObject{{"id", 4}}}));
        // The save must succeed for the sheet to settle, so the PATCH is answered with a fixed 200
        // on the path that belongs to the kind.
        answer(m_server, "PATCH", isTeam ? membersPath : accountPath + "/inbox_members", 200);
        AdminListScreen *screen =
            isTeam ? static_cast<AdminListScreen *>(open<TeamsScreen>()) : open<InboxesScreen>();
        QVERIFY(screen);
        AdminRow *row = rowTitled(screen, isTeam ? "Suporte" : "Site");
        // These presses come while the members are still being fetched, before there is any sheet
        // to cover the row.
        QTest::mouseDClick(row, Qt::LeftButton);
        row->click();
        QTRY_VERIFY(qobject_cast<MemberChecklistSheet *>(navigator()->top()));
        auto *sheet = static_cast<MemberChecklistSheet *>(navigator()->top());
        row->click(); // while the checklist is open
        // Saves without ticking anything; what matters here is only that the sheet closes and the
        // edit comes to its end.
        sheet->saveButton()->click();
        QTRY_COMPARE(toastColour(m_window->window), Theme::success);
        // A second sheet beneath the first would now be on top instead of the list.
        QTRY_COMPARE(navigator()->top(), screen);
        // A single fetch for all the presses shows that the extra ones were ignored from the
        // start, and not merely that their sheets stayed hidden.
        QCOMPARE(countOf(m_server, "GET", membersPath), 1);

        // The edit can end later than the sheet closes. A click before that would be ignored, and
        // the wait below would then run out.
        QTRY_VERIFY(!screen->isEditingMembers());
        // Looked up afresh, because the list reloads after a save and the earlier row pointer may
        // no longer be valid.
        rowTitled(screen, isTeam ? "Suporte" : "Site")->click();
        QTRY_VERIFY(qobject_cast<MemberChecklistSheet *>(navigator()->top()));
    }

    // Without the current members, a checklist would start from nobody and saving it would
    // empty the team or inbox: no checklist then, and a red toast.
    void membersThatCannotBeFetchedOpenNoChecklist_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("dropped");
        QTest::newRow("team, refused") << "team" << false;
        QTest::newRow("team, connection lost") << "team" << true;
        QTest::newRow("inbox, refused") << "inbox" << false;
    }

    void membersThatCannotBeFetchedOpenNoChecklist() {
        QFETCH(QString, kind);
        QFETCH(bool, dropped);
        const bool isTeam = kind == "team";
        const QString membersPath =
            isTeam ? teamsPath + "/20/team_members" : accountPath + "/inbox_members/30";
        // Covers both ways to fail, an error status and a connection that breaks off. Each must
        // give the same toast.
        if (dropped)
            drop(m_server, "GET", membersPath);
        else
            answer(m_server, "GET", membersPath, 500);
        AdminListScreen *screen =
            isTeam ? static_cast<AdminListScreen *>(open<TeamsScreen>()) : open<InboxesScreen>();
        QVERIFY(screen);

        rowTitled(screen, isTeam ? "Suporte" : "Site")->click();
        QTRY_COMPARE(toastText(m_window->window),
                     QStringLiteral("Não foi possível carregar os membros"));
        QCOMPARE(toastColour(m_window->window), Theme::danger);
        // The toast marks the end of the attempt, so a sheet would be on top by now if one had
        // been opened.
        QCOMPARE(navigator()->top(), screen);
        QCOMPARE(writes(m_server), QStringList());
    }

    void savingMembersFails_data() {
        QTest::addColumn<QString>("kind");
        // The two screens word this failure differently, so the text belongs in the data.
        QTest::addColumn<QString>("toast");
        QTest::newRow("team") << "team"
                              << "Falha ao salvar agentes";
        QTest::newRow("inbox") << "inbox"
                               << "Falha ao salvar";
    }

    void savingMembersFails() {
        QFETCH(QString, kind);
        QFETCH(QString, toast);
        const bool isTeam = kind == "team";
        // Each kind also tries another failure: the team's PATCH loses its connection, the inbox's
        // is refused with 422.
        if (isTeam)
            drop(m_server, "PATCH", teamsPath + "/20/team_members");
        else
            answer(m_server, "PATCH", accountPath + "/inbox_members", 422);
        AdminListScreen *screen =
            isTeam ? static_cast<AdminListScreen *>(open<TeamsScreen>()) : open<InboxesScreen>();
        QVERIFY(screen);
        // The members path has no fixed answer here, so the sheet starts from the members set in
        // init: agent 4 for the team, agent 3 for the inbox.
        rowTitled(screen, isTeam ? "Suporte" : "Site")->click();
        QTRY_VERIFY(qobject_cast<MemberChecklistSheet *>(navigator()->top()));
        // No tick is changed first; the button sends an unchanged list as well, and that is enough
        // to make the save fail.
        static_cast<MemberChecklistSheet *>(navigator()->top())->saveButton()->click();
        QTRY_COMPARE(toastText(m_window->window), toast);
        QCOMPARE(toastColour(m_window->window), Theme::danger);
        // A failed save must not reload the list, and the 50 ms give an unwanted request time to
        // be logged.
        QTest::qWait(50);
        QCOMPARE(countOf(m_server, "GET", isTeam ? teamsPath : inboxesPath), 0);
    }

    void inboxIcons_data() {
        QTest::addColumn<QString>("channelType");
        QTest::addColumn<QString>("icon");
        QTest::newRow("WhatsApp") << "Channel::Whatsapp"
                                  << "chat_bubble";
        QTest::newRow("API, as WhatsApp") << "Channel::Api"
                                          << "chat_bubble";
        QTest::newRow("Telegram") << "Channel::Telegram"
                                  << "send";
        QTest::newRow("e-mail") << "Channel::Email"
                                << "email";
        QTest::newRow("web widget") << "Channel::WebWidget"
                                    << "language";
        // A channel type without an icon of its own gets the general "inbox" icon, as does an
        // empty one.
        QTest::newRow("a social network") << "Channel::FacebookPage"
                                          << "inbox";
        // Types are compared exactly, so the lower-case spelling does not count as WhatsApp.
        QTest::newRow("letter case counts") << "channel::whatsapp"
                                            << "inbox";
        QTest::newRow("absent") << ""
                                << "inbox";
    }

    void inboxIcons() {
        QFETCH(QString, channelType);
        QFETCH(QString, icon);
        QCOMPARE(InboxesScreen::_icon(channelType), icon);
    }

    // Only the first load shows the spinner; an empty list is an empty body.
    void inboxesListAndQuietReloads() {
        auto *screen = new InboxesScreen(m_api.get());
        navigator()->push(screen);
        QCOMPARE(screen->appBar()->title(), QStringLiteral("Inboxes / Canais"));
        QCOMPARE(screen->pages()->currentWidget(), screen->pages()->spinnerPage());
        QVERIFY(waitForLoad(screen));
        // Inboxes cannot be added from this screen, so it has no floating button and the getter
        // gives null.
        QVERIFY(!screen->floatingButton());
        QCOMPARE(titlesOf(screen), (QStringList{"Site", "Zap"}));
        QCOMPARE(subtitlesOf(screen),
                 (QStringList{"Gerenciar agentes do canal", "Gerenciar agentes do canal"}));
        // "Site" is a Channel::WebWidget, so its row must carry the "language" icon that
        // inboxIcons expects for that type.
        auto *leading = rowsOf(screen).at(0)->findChild<IconLabel *>();
        QCOMPARE(leading->iconName(), QStringLiteral("language"));

        m_server.data().account(1)->inboxes.clear();
        // The content page must stay up while this reload runs, unlike on the canned responses
        // screen, which goes back to its spinner.
        screen->_load();
        QCOMPARE(screen->pages()->currentWidget(), screen->pages()->content());
        QVERIFY(waitForLoad(screen));
        QCOMPARE(titlesOf(screen), QStringList());
        // Even with no rows left the page does not change, whereas the teams screen would switch
        // to its empty text.
        QCOMPARE(screen->pages()->currentWidget(), screen->pages()->content());
    }
};

QTEST_MAIN(TestAdminMemberships)
#include "tst_admin_memberships.moc"
