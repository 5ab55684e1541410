/*
 * Drives the panel beside a chat through a real window and an in-process test server, and checks
 * both what the panel shows and which requests it causes. The setup shapes the server's data so
 * that two open conversations share one customer. A test then opens the conversations list, waits
 * until it is wide and live, and puts a chat beside it. Requests are read back from the server's
 * own record, while changes made by others are broadcast over its cable. What the panel should
 * show from the start has to be in the account's data before the chat opens.
 */
#include "common/await_task.h"
#include "conversations_opener.h"
#include "screens/chat/chat_context_panel.h"
#include "screens/chat/chat_screen.h"
#include "screens/chat/chat_title_bar.h"
#include "screens/common/chat_choice_row.h"
#include "screens/conversations/chat_pane.h"
#include "screens/conversations/conversations_screen.h"
#include "screens/navigator_window.h"
#include "screens/sheet_probe.h"
#include "screens/stored_standin.h"
#include "services/notifications.h"
#include "services/storage.h"
#include "standin_cable.h"
#include "standin_data.h"
#include "standin_server.h"
#include "ui/phone_format.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace std::chrono_literals;

// The customer and the conversation beside a chat in a wide window, changed with the chat's
// own actions and kept current by live events.
class ChatContextPanelTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showsTheCustomerAndTheirOtherConversations();
    void resolvesAndAssignsWithTheSheetsRequests();
    void followsLiveEvents();
    void showsWhereThereIsRoomAndAsTheAgentChose();

private:
    // The chat of the conversation beside the list in a window `width` wide.
    ChatScreen *openChat(qint64 conversationId, int width = 1500);
    // Keeps the order of the server's record, so at(0) is the earliest match. Paths are compared
    // by their end, which spares the account's prefix; `pathEnd` needs its leading slash, or the
    // id 12 would match 112 as well.
    QList<RecordedRequest> sent(const QByteArray &method, const QString &pathEnd) const;
    // A reference into the server's own data, not a copy: what a test writes here is what later
    // answers are built from. It needs m_record filled, so init calls it after startStoredStandin.
    StandinAccount &account() { return *m_standin->data().account(m_record.accounts.first().id); }

    std::unique_ptr<StandinServer> m_standin;
    std::unique_ptr<NavigatorWindow> m_window;
    std::unique_ptr<QTemporaryDir> m_drafts;
    ServerConfig m_record;
    // Points at a screen inside m_window, so cleanup clears it along with the window. Null tells
    // openChat that the list has yet to be opened.
    ConversationsScreen *m_list = nullptr;
    qint64 m_id = 0;
    qint64 m_other = 0;
    qint64 m_contactId = 0;
};

void ChatContextPanelTest::init() {
    const std::optional<ServerConfig> record = startStoredStandin(m_standin, m_drafts);
    QVERIFY(record);
    m_record = *record;
    m_window = std::make_unique<NavigatorWindow>();

    // Two open conversations of one customer: the first is the chat, the second its history.
    QList<QJsonObject> &conversations = account().conversations;
    int first = -1;
    int second = -1;
    // Stops at the second open conversation. With the statuses open, resolved, open, `first`
    // becomes 0 and `second` 2; with fewer than two open ones `second` stays -1 and the check
    // after the loop ends the setup.
    for (int i = 0; i < conversations.size() && second < 0; ++i)
        if (conversations[i]["status"].toString() == u"open")
            (first < 0 ? first : second) = i;
    QVERIFY(second >= 0);
    // toObject gives a copy, so the nested object is taken out, changed and put back; changing the
    // copy alone would leave the server's conversation with its former sender.
    QJsonObject meta = conversations[second]["meta"].toObject();
    const QJsonObject sender = conversations[first]["meta"].toObject()["sender"].toObject();
    meta["sender"] = sender;
    conversations[second]["meta"] = meta;
    m_id = conversations[first]["id"].toInteger();
    m_other = conversations[second]["id"].toInteger();
    m_contactId = sender["id"].toInteger();
    QVERIFY(account().contact(m_contactId));
    (*account().contact(m_contactId))["phone_number"] = QStringLiteral("+5515987678959");
}

// The window goes first, while the notifier, the storage and the server its screens work with are
// still there. A null m_list makes the next openChat open a list of its own.
void ChatContextPanelTest::cleanup() {
    m_list = nullptr;
    m_window.reset();
    Notifications::resetNotifier();
    Storage::resetBackends();
    m_standin.reset();
}

ChatScreen *ChatContextPanelTest::openChat(qint64 conversationId, int width) {
    m_window->window->resize(width, 900);
    // A second call in the same test keeps the list and just changes the chat beside it. The
    // window is resized on every call, so the default width undoes an earlier narrow one.
    if (!m_list) {
        ConversationsScreen::Tuning tuning;
        tuning.reconnectDelay = 100ms;
        m_list =
            openConversations(m_window->navigator, m_record, m_record.accounts.first(), tuning);
    }
    // The pane beside the list needs the wide layout, and an event broadcast before the list is
    // live would be missed. A wait that runs out gives null, as QVERIFY cannot be used in a
    // function that returns a value.
    if (!QTest::qWaitFor([this] { return m_list->isWide() && m_list->isLive(); }))
        return nullptr;
    m_list->openConversation(conversationId);
    // Having a chat is not enough: after a switch the pane may still hold the former one, so its
    // conversation id is compared too.
    if (!QTest::qWaitFor([&] {
            return m_list->chatPane()->chat() &&
                   m_list->chatPane()->chat()->conversationId() == conversationId;
        }))
        return nullptr;
    return m_list->chatPane()->chat();
}

QList<RecordedRequest> ChatContextPanelTest::sent(const QByteArray &method,
                                                  const QString &pathEnd) const {
    QList<RecordedRequest> matching;
    for (const RecordedRequest &request : m_standin->requests())
        if (request.method == method && request.path.endsWith(pathEnd))
            matching.append(request);
    return matching;
}

void ChatContextPanelTest::showsTheCustomerAndTheirOtherConversations() {
    for (QJsonObject &contact : account().contacts)
        if (contact["id"].toInteger() == m_contactId)
            contact["custom_attributes"] =
                QJsonObject{{"valor_contrato", 3099.9}, {"cliente_desde", "2021-03-17"}};
    ChatScreen *chat = openChat(m_id);
    QVERIFY(chat);
    ChatContextPanel *panel = chat->contextPanel();
    QTRY_VERIFY(panel->isVisible());
    QTRY_COMPARE(panel->findChild<QLabel *>("panelPhone")->text(),
                 QStringLiteral("+55 15 98767-8959"));
    // Fields read as Brazil writes numbers and dates.
    const auto shows = [panel](const QString &text) {
        // The field's name comes first in each line, so the end is compared; the ": " in the
        // searched text makes sure that the whole value matches.
        for (const QLabel *line : panel->findChildren<QLabel *>())
            if (line->text().endsWith(text))
                return true;
        return false;
    };
    QTRY_VERIFY(shows(QStringLiteral(": 3.099,9")));
    QVERIFY(shows(QStringLiteral(": 17/03/2021")));
    int others = 0;
    // Adds one for each conversation of this customer except the open one. init guarantees
    // m_other, but the demo data may hold more, so the number is counted rather than written down.
    for (const QJsonObject &conversation : std::as_const(account().conversations))
        others += conversation["meta"]["sender"]["id"].toInteger() == m_contactId &&
                  conversation["id"].toInteger() != m_id;
    QVERIFY(others >= 1);
    QTRY_COMPARE(panel->previousButtons().size(), others);
    QCOMPARE(sent("GET", QStringLiteral("/contacts/%1/conversations").arg(m_contactId)).size(), 1);
    QPushButton *second = nullptr;
    // The space and the dot after the number keep #12 from matching #123.
    for (QPushButton *button : panel->previousButtons())
        if (button->text().startsWith(QStringLiteral("#%1 ·").arg(m_other)))
            second = button;
    QVERIFY(second);

    // The other conversation opens in the chat's place beside the list.
    QTest::mouseClick(second, Qt::LeftButton);
    QTRY_VERIFY(m_list->chatPane()->chat() &&
                m_list->chatPane()->chat()->conversationId() == m_other);
}

// The panel's buttons are the chat's actions: one click resolves with the request the status
// sheet sends for "Resolvida", and the assignee's button opens the transfer sheet, whose choice
// the panel shows.
void ChatContextPanelTest::resolvesAndAssignsWithTheSheetsRequests() {
    ChatScreen *chat = openChat(m_id);
    QVERIFY(chat);
    ChatContextPanel *panel = chat->contextPanel();
    QTRY_COMPARE(panel->statusButton()->text(), QStringLiteral("Resolver"));
    const QString path = QStringLiteral("/conversations/%1/toggle_status").arg(m_id);

    QTest::mouseClick(panel->statusButton(), Qt::LeftButton);
    QTRY_COMPARE(sent("POST", path).size(), 1);
    QTRY_COMPARE(panel->statusLine()->text(), QStringLiteral("Status: Resolvida"));
    QCOMPARE(panel->statusButton()->text(), QStringLiteral("Reabrir"));

    // The same through the menu's sheet.
    Navigator *pane = m_list->chatPane()->navigator();
    // The entry opens its sheet on the pane's own navigator, not the window's, so it is the pane's
    // top screen that is waited for.
    for (QAction *action : chat->titleBar()->menu()->actions())
        if (action->text() == QStringLiteral("Mudar status"))
            action->trigger();
    QTRY_VERIFY(pane->top() != chat);
    ChatChoiceRow *resolved = nullptr;
    for (ChatChoiceRow *row : SheetProbe::topToBottom<ChatChoiceRow>(pane->top()))
        if (row->text() == QStringLiteral("Resolvida"))
            resolved = row;
    QVERIFY(resolved);
    QTest::mouseClick(resolved, Qt::LeftButton);
    QTRY_COMPARE(sent("POST", path).size(), 2);
    // Comparing the whole bodies shows any field that one way sends and the other does not; the
    // next check then settles that both ask for "resolved".
    QCOMPARE(sent("POST", path).at(1).body, sent("POST", path).at(0).body);
    QVERIFY(sent("POST", path).at(0).body.contains("\"resolved\""));

    // Assigning through the panel.
    QTRY_COMPARE(pane->top(), chat);
    QTest::mouseClick(panel->assigneeButton(), Qt::LeftButton);
    QTRY_VERIFY(pane->top() != chat);
    QList<ChatChoiceRow *> agents;
    // The assignment is part of the polled condition: the sheet can be there before its agents
    // are, and each try lists the rows again.
    QTRY_VERIFY(!(agents = SheetProbe::topToBottom<ChatChoiceRow>(pane->top())).isEmpty());
    ChatChoiceRow *agent = nullptr;
    // Takes the topmost row with a subtitle and nothing at its end; once one is found, later
    // matches leave it in place.
    for (ChatChoiceRow *row : agents)
        if (row->trailing() == ChatChoiceRow::Trailing::None && !row->subtitle().isEmpty())
            agent = agent ? agent : row;
    QVERIFY(agent);
    const QString name = agent->text();
    QTest::mouseClick(agent, Qt::LeftButton);
    const QString assignments = QStringLiteral("/conversations/%1/assignments").arg(m_id);
    QTRY_COMPARE(sent("POST", assignments).size(), 1);
    QVERIFY(sent("POST", assignments).first().body.contains("assignee_id"));
    QTRY_COMPARE(panel->assigneeLine()->text(), name);
}

// A colleague's change and the customer's new name show without a request.
void ChatContextPanelTest::followsLiveEvents() {
    ChatScreen *chat = openChat(m_id);
    QVERIFY(chat);
    ChatContextPanel *panel = chat->contextPanel();
    QTRY_VERIFY(!panel->contact().isEmpty());
    QTRY_COMPARE(panel->statusLine()->text(), QStringLiteral("Status: Aberta"));
    // Opening the chat made requests of its own; with those forgotten, the count at the end covers
    // just what the events caused.
    m_standin->clearRequests();

    // The event carries a whole conversation, so it is built from the one the panel holds, with
    // another assignee and status and the account it belongs to.
    QJsonObject conversation = panel->conversation();
    QJsonObject meta = conversation["meta"].toObject();
    meta["assignee"] = QJsonObject{{"id", 777}, {"name", "Colega Ana"}};
    conversation["meta"] = meta;
    conversation["status"] = "pending";
    conversation["account_id"] = m_record.accounts.first().id;
    m_standin->cable().broadcast(QStringLiteral("assignee.changed"), conversation);
    QTRY_COMPARE(panel->assigneeLine()->text(), QStringLiteral("Colega Ana"));
    QCOMPARE(panel->statusLine()->text(), QStringLiteral("Status: Pendente"));
    QCOMPARE(panel->statusButton()->text(), QStringLiteral("Resolver"));

    QJsonObject contact = panel->contact();
    contact["name"] = "Sérgio Renomeado";
    contact["account_id"] = m_record.accounts.first().id;
    m_standin->cable().broadcast(QStringLiteral("contact.updated"), contact);
    QTRY_VERIFY(!panel->findChildren<QLabel *>().isEmpty());
    QTRY_COMPARE(panel->contact()["name"].toString(), QStringLiteral("Sérgio Renomeado"));
    bool shown = false;
    for (const QLabel *label : panel->findChildren<QLabel *>())
        shown = shown || label->text() == QStringLiteral("Sérgio Renomeado");
    QVERIFY(shown);
    QCOMPARE(sent("GET", QStringLiteral("/conversations/%1").arg(m_id)).size(), 0);
}

// Beside a chat narrower than list, chat and panel need, neither the panel nor its button
// shows; the button hides it for every chat until shown again.
void ChatContextPanelTest::showsWhereThereIsRoomAndAsTheAgentChose() {
    // 1280 still gives the wide layout, which openChat waits for, but has no room for the panel;
    // 1500 has room for list, chat and panel.
    ChatScreen *chat = openChat(m_id, 1280);
    QVERIFY(chat);
    QVERIFY(!chat->contextPanel()->isVisible());
    QVERIFY(!chat->titleBar()->panelButton()->isVisible());

    m_window->window->resize(1500, 900);
    QTRY_VERIFY(chat->contextPanel()->isVisible());
    QToolButton *toggle = chat->titleBar()->panelButton();
    QVERIFY(toggle->isVisible());
    QVERIFY(toggle->isChecked());
    QTest::mouseClick(toggle, Qt::LeftButton);
    QVERIFY(!chat->contextPanel()->isVisible());
    // The panel hides within the click, but the choice is written asynchronously, so the stored
    // value is polled; 0.0 stands for hidden.
    QTRY_COMPARE(TestAwait::await(Storage::preferenceReal(QStringLiteral("contextPanelShown"))),
                 std::optional<double>(0.0));

    ChatScreen *other = openChat(m_other);
    QVERIFY(other);
    QTRY_VERIFY(!other->titleBar()->panelButton()->isChecked());
    QVERIFY(!other->contextPanel()->isVisible());
    QTest::mouseClick(other->titleBar()->panelButton(), Qt::LeftButton);
    QTRY_VERIFY(other->contextPanel()->isVisible());
}

QTEST_MAIN(ChatContextPanelTest)
#include "tst_chat_context_panel.moc"
