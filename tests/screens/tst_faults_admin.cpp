#include "fault_matrix.h"
#include "screens/admin/agent_conversations_screen.h"
#include "screens/admin/agents_screen.h"
#include "screens/admin/canned_screen.h"
#include "screens/admin/inboxes_screen.h"
#include "screens/admin/label_conversations_screen.h"
#include "screens/admin/marcadores_screen.h"
#include "screens/admin/member_checklist_sheet.h"
#include "screens/admin/teams_screen.h"
#include "screens/admin_probe.h"
#include "screens/common/chat_choice_row.h"
#include "screens/common/primary_button.h"
#include "ui/floating_button.h"

#include <QMenu>
#include <QToolButton>

using namespace AdminProbe;
using FaultMatrix::Fault;

namespace {

// What differs between the administration screens for one kind of request.
struct AdminCase {
    // Key for make(), and the first word of the data row's name.
    QString screen;
    // Besides choosing the route to break, this decides what is expected: a GET with a broken body
    // must not pass as success, and requests other than GET are counted.
    QByteArray method;
    QString path;        // below the account
    QString failureText; // empty: the error's own text
    QStringList fields;  // the creation dialog's fields, filled with "x"
};

} // namespace

// Lets a test data column hold an AdminCase. The macro has to stand at global scope, so it comes
// after the unnamed namespace is closed.
Q_DECLARE_METATYPE(AdminCase)

// Every administration screen's load, creation and deletion answered with each kind of
// failure: the list stays as it was, the failure toast is red, and the stand-in's records
// are untouched.
class AdminFaultsTest : public AdminTestBase {
    Q_OBJECT

private:
    // Builds the screen a table row names. A name that matches none of the four tests gives the
    // canned responses, so a new screen needs its own branch here before the table can use it.
    AdminListScreen *make(const QString &name) {
        if (name == u"agents")
            return new AgentsScreen(m_api.get(), m_record, 1, nullptr);
        if (name == u"teams")
            return new TeamsScreen(m_api.get());
        if (name == u"inboxes")
            return new InboxesScreen(m_api.get());
        if (name == u"labels")
            return new MarcadoresScreen(m_api.get(), m_record, 1, nullptr);
        return new CannedScreen(m_api.get());
    }

    // Starts the deletion of the first row and confirms it.
    void deleteFirst(AdminListScreen *screen) {
        // The list must have a row, and the widget at its end must be a QToolButton, since the
        // cast does not check.
        auto *trailing = static_cast<QToolButton *>(rowsOf(screen).at(0)->trailing());
        // Two kinds of row are served: where the button has a menu, deletion must be its first
        // action; where it has none, the button itself starts the deletion.
        if (trailing->menu())
            trailing->menu()->actions().at(0)->trigger();
        else
            trailing->click();
        dialogButton(navigator(), "confirm")->click();
    }

private slots:
    void initTestCase() { QVERIFY(startServer()); }

    void init() {
        m_server.clearOverrides();
        // Fixed ids, because the table spells them out in its paths: team 20 is what "/teams/20"
        // deletes, and inbox 30 is the one in "/inbox_members/30". The request acts on the first
        // row, so for agents the one with id 3 has to stay first.
        StandinAccount &account = *m_server.data().account(1);
        account.agents = {agent(3, "Bruno", "bruno@x.test"), agent(4, "Camila", "camila@x.test")};
        account.teams = {QJsonObject{{"id", 20}, {"name", "Suporte"}}};
        account.inboxes = {QJsonObject{{"id", 30}, {"name", "Site"}}};
        account.labels = {QJsonObject{{"id", 40}, {"title", "vip"}, {"color", "#6C5CE7"}}};
        account.cannedResponses = {
            QJsonObject{{"id", 50}, {"short_code", "oi"}, {"content", "Olá"}}};
        m_window = std::make_unique<NavigatorWindow>();
        // Short deadlines let a request that gets no answer fail within the waits of the tests.
        m_api = std::make_unique<ChatwootApi>(m_server.baseUrl(), m_server.token(), 1,
                                              FaultMatrix::shortDeadlines());
        m_server.clearRequests();
    }

    void cleanup() { closeWindow(); }

    void administration_data() {
        // "load", "create", "delete", "members" (fetching them) or "save members"
        QTest::addColumn<QString>("request");
        QTest::addColumn<AdminCase>("given");
        // The fault travels as an int, which needs no metatype of its own; the tests turn it back
        // with Fault(fault).
        QTest::addColumn<int>("fault");
        // An empty failure text means two things here: the loads show no toast at all, and
        // creating an agent shows the error's own text.
        const QList<std::pair<QString, AdminCase>> cases = {
            {"load", {"agents", "GET", "/agents", {}, {}}},
            {"load", {"teams", "GET", "/teams", {}, {}}},
            {"load", {"inboxes", "GET", "/inboxes", {}, {}}},
            {"load", {"labels", "GET", "/labels", {}, {}}},
            {"load", {"canned", "GET", "/canned_responses", {}, {}}},
            {"create", {"agents", "POST", "/agents", {}, {"name", "email"}}},
            {"create", {"teams", "POST", "/teams", "Falha ao criar fila", {"name"}}},
            {"create", {"labels", "POST", "/labels", "Falha ao criar", {"title"}}},
            {"create",
             {"canned", "POST", "/canned_responses", "Falha ao criar", {"shortCode", "content"}}},
            {"delete", {"agents", "DELETE", "/agents/3", "Falha ao remover", {}}},
            {"delete", {"teams", "DELETE", "/teams/20", "Falha ao excluir", {}}},
            {"delete", {"labels", "DELETE", "/labels/40", "Falha ao excluir", {}}},
            {"delete", {"canned", "DELETE", "/canned_responses/50", "Falha ao excluir", {}}},
            {"members",
             {"teams",
              "GET",
              "/teams/20/team_members",
              "Não foi possível carregar os membros",
              {}}},
            {"members",
             {"inboxes", "GET", "/inbox_members/30", "Não foi possível carregar os membros", {}}},
            {"save members",
             {"teams", "PATCH", "/teams/20/team_members", "Falha ao salvar agentes", {}}},
            {"save members", {"inboxes", "PATCH", "/inbox_members", "Falha ao salvar", {}}},
        };
        for (const auto &[request, given] : cases)
            for (const auto &[name, fault] : FaultMatrix::all())
                QTest::addRow("%s %s, %s", qPrintable(given.screen), qPrintable(request), name)
                    << request << given << int(fault);
    }

    void administration() {
        QFETCH(QString, request);
        QFETCH(AdminCase, given);
        QFETCH(int, fault);
        const QByteArray method = given.method;
        // Taken before the screen exists, so that a change made by the load would be noticed as
        // well.
        const QByteArray before = FaultMatrix::snapshot(m_server);

        // The screen asks for its list once it is shown, so the fault for a load has to be in
        // place before the push.
        if (request == u"load")
            FaultMatrix::inject(m_server, method, accountPath + given.path, Fault(fault));
        AdminListScreen *screen = make(given.screen);
        navigator()->push(screen);
        QVERIFY(waitForLoad(screen));
        QVERIFY(!screen->isLoading());
        QVERIFY(!FaultMatrix::spinning(m_window->window));
        if (request == u"load") {
            // The first load failed: an empty list, no message.
            QVERIFY(rowsOf(screen).isEmpty());
            QVERIFY(toastText(m_window->window).isEmpty());
            QCOMPARE(FaultMatrix::snapshot(m_server), before);
            return;
        }
        // Kept for the comparison at the end. That it is not empty also guarantees the first row
        // which the deletion and the member requests click.
        const QStringList titles = titlesOf(screen);
        QVERIFY(!titles.isEmpty());
        FaultMatrix::inject(m_server, method, accountPath + given.path, Fault(fault));
        // Drops the requests of the first load, so that the count at the end covers just the
        // action under test.
        m_server.clearRequests();

        if (request == u"create") {
            screen->floatingButton()->click();
            for (const QString &field : given.fields)
                QVERIFY(fill(navigator(), field, "xy"));
            dialogButton(navigator(), "confirm")->click();
        } else if (request == u"delete") {
            deleteFirst(screen);
        } else {
            // A click on the row fetches its members. For "save members" that fetch is left
            // intact, as the fault sits on the PATCH, and the checklist opens normally.
            rowsOf(screen).at(0)->click();
            if (request == u"save members") {
                QTRY_VERIFY(qobject_cast<MemberChecklistSheet *>(navigator()->top()));
                auto *sheet = static_cast<MemberChecklistSheet *>(navigator()->top());
                // Toggles the first person in the list, so that the save has a changed selection
                // to send.
                SheetProbe::topToBottom<ChatChoiceRow>(sheet).at(0)->click();
                sheet->saveButton()->click();
            }
        }
        // Looks at the top of the navigator anew on each call, so it can be polled and asked again
        // afterwards.
        const auto sheetOpen = [this] {
            return qobject_cast<MemberChecklistSheet *>(navigator()->top()) != nullptr;
        };
        // Either outcome ends the wait: a toast, or a checklist opened from a reply that could not
        // be read as members. A save must have closed its sheet by then, because the check below
        // accepts an open one for "members" alone.
        QTRY_VERIFY(!toastText(m_window->window).isEmpty() || sheetOpen());
        if (sheetOpen()) {
            // Only a 200 with a body that is not a member list opens the checklist, empty.
            QVERIFY(request == u"members");
            QVERIFY(Fault(fault) == Fault::Truncated || Fault(fault) == Fault::WrongShape);
            SheetProbe::dismiss(navigator());
        }
        QTRY_COMPARE(navigator()->top(), screen);
        // The checklist opened and was dismissed without a toast, so there is no message to
        // compare and the records are all that is left to check.
        if (request == u"members" && toastText(m_window->window).isEmpty()) {
            QCOMPARE(FaultMatrix::snapshot(m_server), before);
            return;
        }
        const QString shown = toastText(m_window->window);
        // These two faults come with status 200, so a write that does not read the reply may count
        // as done.
        const bool bodyOnly = Fault(fault) == Fault::Truncated || Fault(fault) == Fault::WrongShape;
        // Deleting a canned response only fails when the server cannot be reached.
        const bool refusalPasses =
            given.screen == u"canned" && request == u"delete" &&
            (Fault(fault) == Fault::Refused || Fault(fault) == Fault::ServerError);
        // The toast must be red unless the reply could pass for success. Creating a label with a
        // truncated reply is not checked, since the method is POST; deleting a team that the
        // server refuses is, since neither exception applies. Fetching members with a truncated
        // reply is checked too if it got this far, since a GET needs its body.
        if ((!bodyOnly || method == "GET") && !refusalPasses) {
            QCOMPARE(toastColour(m_window->window), Theme::danger);
            // The screen's sentence, with the server's reason when it gave one.
            if (!given.failureText.isEmpty())
                QVERIFY2(shown == given.failureText ||
                             shown.startsWith(given.failureText + QStringLiteral(": ")),
                         qPrintable(shown));
            else if (Fault(fault) == Fault::Refused)
                QVERIFY2(shown.contains(FaultMatrix::refusal), qPrintable(shown));
        }
        // Whatever was shown, the list settles on what the server holds.
        QTRY_VERIFY(!screen->isLoading());
        QVERIFY(!FaultMatrix::spinning(m_window->window));
        // Retried, since a reload may still be filling the rows. The faulty reply changed no
        // record, so the same titles must come back in the same order even when the screen took
        // the write as done.
        QTRY_COMPARE(titlesOf(screen), titles);
        QCOMPARE(FaultMatrix::snapshot(m_server), before);
        // Applies to the very next check, so nothing may come between it and the count. With
        // Continue the test goes on after the expected failure; a count of 1 would be reported as
        // an unexpected pass.
        if (Fault(fault) == Fault::Dropped && method == "DELETE")
            QEXPECT_FAIL("", FaultMatrix::deleteResentAfterDrop, Continue);
        // A write that was sent again would be counted twice. A GET is left out, as reading again
        // does no harm.
        if (method != "GET")
            QCOMPARE(countOf(m_server, method, accountPath + given.path), 1);
    }

    void conversationLists_data() {
        QTest::addColumn<QString>("of");
        QTest::addColumn<int>("fault");
        for (const char *of : {"agent", "label"})
            for (const auto &[name, fault] : FaultMatrix::all())
                QTest::addRow("%s, %s", of, name) << QString::fromLatin1(of) << int(fault);
    }

    // The conversations of one agent or one label that cannot be fetched: the empty text, no
    // message.
    void conversationLists() {
        QFETCH(QString, of);
        QFETCH(int, fault);
        // One flag picks route and screen together: an agent's conversations come from a POST to
        // the filter, a label's from a GET of the plain list.
        const bool agent = of == u"agent";
        FaultMatrix::inject(m_server, agent ? "POST" : "GET",
                            accountPath + (agent ? "/conversations/filter" : "/conversations"),
                            Fault(fault));
        // The branches make different classes, so one is cast to the common base to give the
        // conditional expression a single type.
        AdminConversationsScreen *screen =
            agent ? static_cast<AdminConversationsScreen *>(
                        new AgentConversationsScreen(m_api.get(), m_record, 1, nullptr, 3, "Bruno"))
                  : new LabelConversationsScreen(m_api.get(), m_record, 1, nullptr, "vip");
        // Connected before the push, so that no signal is missed. wait() reports just what arrives
        // while it runs, so the load has to end after push() has returned.
        QSignalSpy loaded(screen, &AdminConversationsScreen::loadFinished);
        navigator()->push(screen);
        QVERIFY(loaded.wait(5000));
        QVERIFY(!screen->isLoading());
        QVERIFY(!FaultMatrix::spinning(m_window->window));
        QCOMPARE(screen->pages()->currentWidget(),
                 static_cast<QWidget *>(screen->pages()->emptyLabel()));
        QVERIFY(toastText(m_window->window).isEmpty());
    }
};

QTEST_MAIN(AdminFaultsTest)
#include "tst_faults_admin.moc"
