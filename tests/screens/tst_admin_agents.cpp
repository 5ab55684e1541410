/*
 * Drives the agents screen and one agent's conversation list against the test server, checking
 * both what is shown and what is requested. The server is started once, so init() puts back its
 * routes and the three agents of account 1 before each test, then opens a window that cleanup()
 * closes. A test that needs a special reply installs it before the screen is pushed. open() waits
 * for the first load and then empties the request log, so later counts cover only what the test
 * itself sets off.
 */
#include "screens/admin/admin_conversation_delegate.h"
#include "screens/admin/agent_conversations_screen.h"
#include "screens/admin/agents_screen.h"
#include "screens/admin_probe.h"
#include "screens/chat/chat_screen.h"
#include "screens/common/chat_agent_avatar.h"
#include "screens/navigator_window.h"
#include "services/chatwoot_api.h"
#include "theme.h"
#include "ui/app_bar.h"
#include "ui/floating_button.h"
#include "ui/pill.h"
#include "ui/refreshable_list.h"
#include "widgets/conversation_list_model.h"
#include "widgets/conversation_list_view.h"

#include <QComboBox>
#include <QMenu>
#include <QToolButton>

using namespace AdminProbe;

namespace {

const QString agentsPath = accountPath + QStringLiteral("/agents");
// Holds no page number: requests are matched on the path alone, and the page is looked for in the
// query.
const QString filterPath = accountPath + QStringLiteral("/conversations/filter");

QJsonObject member(qint64 id, const QJsonValue &name, const QString &availability, bool confirmed,
                   const QJsonValue &role) {
    QJsonObject agent{{"id", id},
                      {"availability_status", availability},
                      {"confirmed", confirmed},
                      {"email", QStringLiteral("a%1@x.test").arg(id)}};
    if (!name.isUndefined())
        agent.insert("name", name);
    if (!role.isUndefined())
        agent.insert("role", role);
    return agent;
}

// Empty arguments leave their keys out, so the list has to cope with missing objects and not just
// empty strings. conversation(12, "pending", {}, "") holds nothing but an id and a status.
QJsonObject conversation(qint64 id, const QString &status, const QJsonObject &sender,
                         const QString &last) {
    QJsonObject object{{"id", id}, {"status", status}};
    if (!sender.isEmpty())
        object.insert("meta", QJsonObject{{"sender", sender}});
    if (!last.isEmpty())
        object.insert("last_non_activity_message", QJsonObject{{"content", last}});
    return object;
}

// The body of a filter reply. An empty array still gives an object, {"payload":[]}, which is a
// successful reply with no conversations and not a failed one.
QByteArray payload(const QJsonArray &conversations) {
    return QJsonDocument(QJsonObject{{"payload", conversations}}).toJson(QJsonDocument::Compact);
}

} // namespace

// Agents: their rows, the invitation and the removal, and the conversations of one agent that
// open in the chat.
class TestAdminAgents : public AdminTestBase {
    Q_OBJECT

private:
    // Returns null when the load does not finish, so callers check the result before using it. The
    // log is emptied after the load, which drops the first GET and lets invite() expect exactly
    // one GET after an accepted invitation.
    AgentsScreen *open() {
        auto *screen = new AgentsScreen(m_api.get(), m_record, 1, nullptr);
        navigator()->push(screen);
        if (!waitForLoad(screen))
            return nullptr;
        m_server.clearRequests();
        return screen;
    }

    // The spy is made here, so it sees only a loadFinished that comes after this call. Call it
    // while the load is still under way; if the signal has already gone by, this waits five
    // seconds and returns false.
    static bool waitForList(AdminConversationsScreen *screen) {
        QSignalSpy finished(screen, &AdminConversationsScreen::loadFinished);
        return finished.wait(5000);
    }

    // visualRect() gives viewport coordinates, so the click has to go to the viewport and not to
    // the view itself.
    void clickRow(AdminConversationsScreen *screen, int row) {
        ConversationListView *view = screen->view();
        const QRect rect = view->visualRect(screen->model()->index(row));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    }

private slots:
    void initTestCase() { QVERIFY(startServer()); }

    // The agents cover the cases the rows must handle: 7 is a confirmed administrator, 8 has not
    // accepted yet, and 9 has neither a name nor a role. Tests rely on this order, as they pick
    // rows by position.
    void init() {
        m_server.clearOverrides();
        m_server.data().account(1)->agents = {
            member(7, "Ana", "online", true, "administrator"),
            member(8, "bruno", "busy", false, "agent"),
            member(9, QJsonValue::Undefined, "offline", true, QJsonValue::Undefined)};
        openWindow();
    }

    void cleanup() { closeWindow(); }

    // Agent 9 shows what missing fields become: an empty title, "?" as the avatar's letter, and
    // nothing before the dot of " · Indisponível". The lower-case "bruno" still gets a capital
    // "B".
    void rowsShowAvailabilityAndPendingInvitations() {
        auto *screen = new AgentsScreen(m_api.get(), m_record, 1, nullptr);
        navigator()->push(screen);
        QCOMPARE(screen->appBar()->title(), QStringLiteral("Agentes"));
        // Checked before waitForLoad() lets events run, while the reply cannot have been handled
        // yet.
        QCOMPARE(screen->pages()->currentWidget(), screen->pages()->spinnerPage());
        QVERIFY(waitForLoad(screen));
        QCOMPARE(titlesOf(screen), (QStringList{"Ana", "bruno", ""}));
        // Roles and presence in Portuguese; busy has no dot, but says it is busy.
        QCOMPARE(subtitlesOf(screen), (QStringList{"Administrador · Disponível", "Agente · Ocupado",
                                                   " · Indisponível"}));
        QStringList letters;
        QList<bool> dots;
        QList<bool> pending;
        for (AdminRow *row : rowsOf(screen)) {
            auto *avatar = row->findChild<ChatAgentAvatar *>();
            letters << avatar->letter();
            dots << avatar->online();
            // A row may have no badge at all, so a null result counts as not pending.
            auto *badge = row->findChild<Pill *>("pendingBadge");
            pending << (badge && badge->text() == QStringLiteral("pendente"));
        }
        QCOMPARE(letters, (QStringList{"A", "B", "?"}));
        QCOMPARE(dots, (QList<bool>{true, false, false}));
        QCOMPARE(pending, (QList<bool>{false, true, false}));
        QCOMPARE(screen->floatingButton()->text(), QStringLiteral("Adicionar"));

        // Later loads replace the rows in place; an empty list is an empty body.
        m_server.data().account(1)->agents.clear();
        screen->_load();
        // The new reply is still outstanding here: the spinner belongs to the first load and must
        // not come back for a reload.
        QCOMPARE(screen->pages()->currentWidget(), screen->pages()->content());
        QVERIFY(waitForLoad(screen));
        QCOMPARE(titlesOf(screen), QStringList());
        // With no agents the screen stays on its content page; it does not turn to an empty text
        // as the conversation lists do.
        QCOMPARE(screen->pages()->currentWidget(), screen->pages()->content());
    }

    // Role index 0 is sent as "agent" and 1 as "administrator". Both 200 and 201 count as
    // accepted. In the rows that send nothing, the status and reply are never used.
    void invite_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<int>("roleIndex");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QJsonObject>("sent"); // empty: nothing sent
        QTest::addColumn<QString>("toast");
        QTest::newRow("an agent, trimmed")
            << " Eva "
            << " eva@x.test " << 0 << 200 << QByteArray("{}")
            << QJsonObject{{"name", "Eva"}, {"email", "eva@x.test"}, {"role", "agent"}}
            << "Convite enviado para eva@x.test";
        QTest::newRow("an administrator")
            << "Eva"
            << "eva@x.test" << 1 << 201 << QByteArray("{}")
            << QJsonObject{{"name", "Eva"}, {"email", "eva@x.test"}, {"role", "administrator"}}
            << "Convite enviado para eva@x.test";
        // Two blanks trim to nothing, so this counts as a missing address just as "" counts as a
        // missing name.
        QTest::newRow("no e-mail") << "Eva"
                                   << "  " << 0 << 200 << QByteArray("{}") << QJsonObject() << "";
        QTest::newRow("no name") << ""
                                 << "eva@x.test" << 0 << 200 << QByteArray("{}") << QJsonObject()
                                 << "";
        // The "message" of a JSON error body becomes the toast as it stands.
        QTest::newRow("refused in the server's words")
            << "Eva"
            << "eva@x.test" << 0 << 422
            << QByteArray("{\"message\":\"Email has already been taken\"}")
            << QJsonObject{{"name", "Eva"}, {"email", "eva@x.test"}, {"role", "agent"}}
            << "Email has already been taken";
        // "oops" is not JSON, so there is no message to show and the toast falls back to a fixed
        // text with the status code.
        QTest::newRow("refused without words")
            << "Eva"
            << "eva@x.test" << 0 << 500 << QByteArray("oops")
            << QJsonObject{{"name", "Eva"}, {"email", "eva@x.test"}, {"role", "agent"}}
            << "Falha ao adicionar agente (500).";
    }

    void invite() {
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(int, roleIndex);
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QJsonObject, sent);
        QFETCH(QString, toast);
        // Only POST is overridden. GET on the same path still lists the agents, which open() needs
        // in order to finish loading.
        answer(m_server, "POST", agentsPath, status, reply);
        AgentsScreen *screen = open();
        QVERIFY(screen);

        screen->floatingButton()->click();
        // The dialog is pushed on the same navigator, so it is the top page while open, and the
        // screen is the top again once it has closed.
        QWidget *dialog = navigator()->top();
        QCOMPARE(dialog->findChild<QLabel *>("dialogTitle")->text(),
                 QStringLiteral("Adicionar agente"));
        QCOMPARE(dialogButton(navigator(), "confirm")->text(), QStringLiteral("Convidar"));
        auto *role = dialog->findChild<QComboBox *>("role");
        QCOMPARE(role->currentText(), QStringLiteral("Agente"));
        QCOMPARE(role->itemText(1), QStringLiteral("Administrador"));
        role->setCurrentIndex(roleIndex);
        QVERIFY(fill(navigator(), "name", name));
        QVERIFY(fill(navigator(), "email", email));
        // Incomplete fields take the other branch, where the confirmation has to be refused. After
        // either branch the dialog must be gone, which the wait for the top page checks.
        if (sent.isEmpty())
            QVERIFY(confirmRefused(navigator()));
        else
            dialogButton(navigator(), "confirm")->click();
        QTRY_COMPARE(navigator()->top(), screen);
        if (sent.isEmpty()) {
            QVERIFY(nothingHappened(m_server, m_window->window));
            return;
        }
        QTRY_COMPARE(toastText(m_window->window), toast);
        const bool accepted = status == 200 || status == 201;
        QCOMPARE(toastColour(m_window->window), accepted ? Theme::success : Theme::danger);
        QCOMPARE(lastBody(m_server, "POST", agentsPath), sent);
        // An accepted invitation reads the agents again once; a refused one leaves the list as it
        // was.
        QTRY_COMPARE(countOf(m_server, "GET", agentsPath), accepted ? 1 : 0);
    }

    // Status 0 means no override, so the server's own DELETE route answers. An empty toast marks
    // the row where nothing may be sent.
    void remove_data() {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QStringList>("titlesAfter");
        QTest::newRow("confirmed") << true << 0 << "Agente removido" << QStringList{"bruno", ""};
        QTest::newRow("cancelled") << false << 0 << "" << QStringList{"Ana", "bruno", ""};
        QTest::newRow("refused") << true << 500 << "Falha ao remover"
                                 << QStringList{"Ana", "bruno", ""};
    }

    void remove() {
        QFETCH(bool, confirm);
        QFETCH(int, status);
        QFETCH(QString, toast);
        QFETCH(QStringList, titlesAfter);
        if (status)
            answer(m_server, "DELETE", agentsPath + "/7", status);
        AgentsScreen *screen = open();
        QVERIFY(screen);

        // static_cast checks nothing, so this relies on the trailing widget being a QToolButton.
        // Triggering its action directly opens the dialog without showing the menu.
        auto *more = static_cast<QToolButton *>(rowsOf(screen).at(0)->trailing());
        QCOMPARE(more->menu()->actions().size(), 1);
        QAction *removal = more->menu()->actions().at(0);
        QCOMPARE(removal->text(), QStringLiteral("Remover agente"));
        removal->trigger();
        QWidget *dialog = navigator()->top();
        QCOMPARE(dialog->findChild<QLabel *>("dialogTitle")->text(),
                 QStringLiteral("Remover agente"));
        QCOMPARE(dialog->findChild<QLabel *>("dialogText")->text(),
                 QStringLiteral("Remover \"Ana\" desta conta?"));
        QCOMPARE(dialogButton(navigator(), "confirm")->text(), QStringLiteral("Remover"));
        dialogButton(navigator(), confirm ? "confirm" : "cancel")->click();
        QTRY_COMPARE(navigator()->top(), screen);
        if (toast.isEmpty()) {
            QVERIFY(nothingHappened(m_server, m_window->window));
        } else {
            QTRY_COMPARE(toastText(m_window->window), toast);
            // One write and no other, for the refused case too: a failed removal is not tried
            // again.
            QCOMPARE(writes(m_server), QStringList{"DELETE " + agentsPath + "/7"});
        }
        // Polled, because the toast may show before the rows have been replaced.
        QTRY_COMPARE(titlesOf(screen), titlesAfter);
    }

    // A tap on an agent lists that agent's conversations; a tap on one opens its chat for the
    // signed-in agent, and closing the chat reloads the list with the spinner shown.
    void agentConversationsOpenChatsAndReload() {
        // Carla has a thumbnail on purpose: the empty pictureUrl expected further down then shows
        // that this list leaves pictures out, not that there was none to show.
        const QJsonObject carla{
            {"id", 55}, {"name", "Carla"}, {"thumbnail", "http://127.0.0.1:9/c.png"}};
        answer(m_server, "POST", filterPath, 200,
               payload({conversation(11, "open", carla, "Oi, tudo bem?"),
                        conversation(12, "pending", {}, "")}));
        AgentsScreen *agents = open();
        QVERIFY(agents);
        // Row 1 is bruno, whose id 8 must turn up as the only value of the filter's first
        // condition.
        rowsOf(agents).at(1)->click();
        auto *screen = qobject_cast<AgentConversationsScreen *>(navigator()->top());
        QVERIFY(screen);
        QCOMPARE(screen->appBar()->title(), QStringLiteral("Atendimentos · bruno"));
        QCOMPARE(screen->pages()->currentWidget(), screen->pages()->spinnerPage());
        QVERIFY(waitForList(screen));
        const QJsonObject filter = lastBody(m_server, "POST", filterPath);
        const QJsonObject condition = filter["payload"].toArray().at(0).toObject();
        QCOMPARE(condition["attribute_key"].toString(), QStringLiteral("assignee_id"));
        QCOMPARE(condition["values"].toArray(), QJsonArray{8});

        QCOMPARE(screen->pages()->currentWidget(), screen->pages()->content());
        QCOMPARE(screen->model()->rowCount(), 2);
        const auto first = screen->delegate()->shown(screen->model()->index(0));
        QCOMPARE(first.name, QStringLiteral("Carla"));
        QCOMPARE(first.subtitle, QStringLiteral("Oi, tudo bem?"));
        QCOMPARE(first.status, QStringLiteral("open"));
        QCOMPARE(first.letter, QStringLiteral("C"));
        QCOMPARE(first.pictureUrl, QString()); // no pictures in an agent's list
        const auto second = screen->delegate()->shown(screen->model()->index(1));
        QCOMPARE(second.name, QStringLiteral("Sem nome"));
        QCOMPARE(second.subtitle, QString());

        // Conversation 12 has no sender, so the chat must open with contact id 0 and the same "Sem
        // nome" that the row shows. Its agent is 7, the one signed in, and not 8, whose list this
        // is.
        clickRow(screen, 1);
        auto *chat = qobject_cast<ChatScreen *>(navigator()->top());
        QVERIFY(chat);
        QCOMPARE(chat->inputs().conversationId, 12);
        QCOMPARE(chat->inputs().contactId, 0);
        QCOMPARE(chat->inputs().contactName, QStringLiteral("Sem nome"));
        QCOMPARE(chat->inputs().myAgentId, 7);
        QCOMPARE(chat->inputs().accountId, 1);

        // The delay of 300 ms keeps the reload unfinished long enough to see the spinner and to
        // start waiting for its end. The empty payload replaces the two earlier conversations, so
        // the reload ends on the empty text.
        RouteOverride slow;
        slow.status = 200;
        slow.body = payload({});
        slow.delayMs = 300;
        m_server.overrideRoute("POST", filterPath, slow);
        m_server.clearRequests();
        navigator()->pop();
        QTRY_VERIFY(screen->isLoading());
        QCOMPARE(screen->pages()->currentWidget(), screen->pages()->spinnerPage());
        QVERIFY(waitForList(screen));
        // Read again from its first page, once. (The rows it showed may also be followed by a
        // look at the next page, as two rows tell nothing of the server's page size.)
        int firstPages = 0;
        // Each matching request adds 1, since the condition is a bool added to an int.
        for (const RecordedRequest &request : m_server.requests())
            firstPages += request.method == "POST" && request.path == filterPath &&
                          request.query.contains("page=1");
        QCOMPARE(firstPages, 1);
        // The cast gives both sides the same pointer type, which QCOMPARE needs.
        QCOMPARE(screen->pages()->currentWidget(),
                 static_cast<QWidget *>(screen->pages()->emptyLabel()));
        QCOMPARE(screen->pages()->emptyLabel()->text(),
                 QStringLiteral("Nenhum atendimento com este agente"));
    }

    // A failed load still has to end with loadFinished, or the wait would time out. The screen is
    // built directly for agent 8, without going through the agents screen.
    void agentConversationsThatCannotBeFetchedShowTheEmptyText() {
        answer(m_server, "POST", filterPath, 500);
        auto *screen = new AgentConversationsScreen(m_api.get(), m_record, 1, nullptr, 8, "bruno");
        navigator()->push(screen);
        QVERIFY(waitForList(screen));
        QCOMPARE(screen->pages()->currentWidget(),
                 static_cast<QWidget *>(screen->pages()->emptyLabel()));
        QCOMPARE(toastText(m_window->window), QString());
    }
};

// QTEST_MAIN supplies the QApplication that widgets need.
QTEST_MAIN(TestAdminAgents)
#include "tst_admin_agents.moc"
