#include "long_history_fixture.h"
#include "screens/chat/chat_find_bar.h"
#include "screens/chat/chat_screen.h"
#include "screens/conversations/conversation_tab.h"
#include "screens/conversations/conversations_app_bar.h"
#include "screens/conversations/conversations_screen.h"
#include "screens/conversations/server_search_panel.h"
#include "session/open_chats.h"
#include "standin_server.h"
#include "ui/floating_button.h"
#include "widgets/chat_timeline_model.h"
#include "widgets/chat_timeline_view.h"
#include "widgets/conversation_list_model.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QUrlQuery>

using namespace std::chrono_literals;

namespace {

const QString word = QStringLiteral("XPTO-4471");
constexpr qint64 firstMessageId = 900001;
constexpr int historyLength = 50; // older pages than the first one the chat reads

// A long history whose oldest message alone holds the word, sent today (the account-wide
// search reads recent messages only).
QList<QJsonObject> history() {
    QList<QJsonObject> messages;
    for (int i = 0; i < historyLength; ++i) {
        const bool first = i == 0;
        // Ids and times both rise with i: message 0 is 900001 at now - 50, message 49 is 900050 at
        // now - 1. The one holding the word is therefore the oldest and the last to be reached by
        // paging back. The type alternates 0, 1, 0, 1.
        messages << QJsonObject{
            {"id", firstMessageId + i},
            {"content", first ? QStringLiteral("Meu pedido é o %1, chegou?").arg(word)
                              : QStringLiteral("mensagem %1").arg(i)},
            {"message_type", i % 2},
            {"private", false},
            {"created_at", StandinData::now() - historyLength + i},
            {"status", "sent"}};
    }
    return messages;
}

// A missing key at either level gives an empty object and so an empty name, which makes a
// comparison fail rather than crash.
QString senderName(const QJsonObject &conversation) {
    return conversation.value(QStringLiteral("meta"))
        .toObject()
        .value(QStringLiteral("sender"))
        .toObject()
        .value(QStringLiteral("name"))
        .toString();
}

// Hidden buttons are skipped, so null can also mean "not on show yet" and callers may retry. An
// icon-only button is found by its accessible name.
QAbstractButton *buttonNamed(QWidget *root, const QString &name) {
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>())
        if (button->isVisible() && (button->accessibleName() == name || button->text() == name))
            return button;
    return nullptr;
}

// Section headings are rows of the list too, so they appear among the texts.
QStringList rowsOf(const QListWidget *list) {
    QStringList rows;
    for (int i = 0; i < list->count(); ++i)
        rows << list->item(i)->text();
    return rows;
}

// The match is case-sensitive and the first one wins. The list keeps ownership, so the pointer is
// good only while that row stays.
QListWidgetItem *rowContaining(const QListWidget *list, const QString &text) {
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().contains(text))
            return list->item(i);
    return nullptr;
}

} // namespace

class ServerSearchTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void aWordOfAMessageFindsItsConversationAndOpensAtIt();
    void theLocalListMatchesWithoutAccents();
    void theNewestTextsAnswerWins();
    void olderServersAndFailuresAreToldInTheResults();
    void anotherAccountIsAskedTheSameText();

private:
    void type(ConversationsScreen *screen, const QString &text);
    int requestsTo(const QString &path) const;

    std::unique_ptr<LongHistoryFixture> m_app;
};

void ServerSearchTest::init() {
    // Qt Test runs this before each test function, so requests and overrides of one test never
    // reach the next.
    m_app = std::make_unique<LongHistoryFixture>(history());
    QVERIFY(m_app->isListening());
}

void ServerSearchTest::cleanup() {
    // Runs after a failed test as well; the old fixture is gone before init() builds the next one.
    m_app.reset();
}

// As the agent does: the search button, then the keys.
void ServerSearchTest::type(ConversationsScreen *screen, const QString &text) {
    ConversationsAppBar *bar = screen->appBar();
    if (!bar->isSearchOpen())
        QTest::mouseClick(bar->searchButton(), Qt::LeftButton);
    QLineEdit *field = bar->searchField();
    QTRY_VERIFY(field->hasFocus());
    // The field may still hold an earlier search, so it is emptied first. An empty text then sends
    // no keys at all, which leaves the search cleared but open.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

int ServerSearchTest::requestsTo(const QString &path) const {
    int count = 0;
    // Paths are compared whole and without the query, so searches for different texts add up in
    // one count.
    for (const RecordedRequest &request : m_app->standin().requests())
        count += request.path == path;
    return count;
}

void ServerSearchTest::aWordOfAMessageFindsItsConversationAndOpensAtIt() {
    ConversationsScreen *screen = m_app->openList();
    ServerSearchPanel *panel = screen->serverSearch();
    type(screen, word.toLower());
    // Nothing loaded names it; the server finds it in the message.
    QCOMPARE(screen->tab(0)->model()->rowCount(), 0);
    QTRY_COMPARE(panel->shownQuery(), word.toLower());
    // Nine keys were typed, yet one request went out: the text is searched as a whole, not key by
    // key.
    QCOMPARE(requestsTo(QStringLiteral("/api/v1/accounts/1/conversations/search")), 1);
    QCOMPARE(requestsTo(QStringLiteral("/api/v1/accounts/1/search")), 1);
    const QStringList rows = rowsOf(panel->results());
    const QString number = QStringLiteral("#%1").arg(m_app->conversationId());
    QCOMPARE(rows.value(0), QStringLiteral("Conversas"));
    QVERIFY2(rows.value(1).endsWith(number), qPrintable(rows.join(u'|')));
    QVERIFY(rows.contains(QStringLiteral("Mensagens")));
    // The word was typed in lower case and is looked for here in capitals, so the row found must
    // quote the message itself and not the typed text.
    QListWidgetItem *hit = rowContaining(panel->results(), word);
    QVERIFY2(hit && hit->text().contains(number), qPrintable(rows.join(u'|')));
    // The floating "new conversation" button gives the results its room.
    QVERIFY(screen->newConversationButton()->isHidden());

    // The hit opens the chat at the message, pages older than the first read to reach it.
    panel->results()->scrollToItem(hit);
    // The rectangle is in viewport coordinates, hence the click on the viewport, and the row has
    // to be scrolled into view before its centre can be hit.
    const QRect box = panel->results()->visualItemRect(hit);
    QTest::mouseClick(panel->results()->viewport(), Qt::LeftButton, {}, box.center());
    ChatScreen *chat = nullptr;
    // The assignment sits inside the retried condition, so the lookup is repeated until the chat
    // is open.
    QTRY_VERIFY((chat = qobject_cast<ChatScreen *>(
                     screen->session()->openChats()->find(m_app->conversationId()))));
    QTRY_COMPARE_WITH_TIMEOUT(chat->timeline()->currentIndex().data(ChatTimelineModel::IdRole),
                              QVariant(firstMessageId), 10000);
    // A row can be current and still lie outside the visible area, so its place on screen is
    // checked separately.
    QVERIFY(chat->timeline()
                ->visualRect(chat->timeline()->currentIndex())
                .intersects(chat->timeline()->viewport()->rect()));
    // The word is marked there as find in the conversation marks it, going on from that match.
    auto *find = chat->findChild<ChatFindBar *>();
    QTRY_VERIFY(find->isVisible());
    QCOMPARE(find->field()->text(), word.toLower());
    QCOMPARE(find->currentMessage(), firstMessageId);
}

// The list narrows what is loaded at once, as before, and without regard to accents.
void ServerSearchTest::theLocalListMatchesWithoutAccents() {
    ConversationsScreen *screen = m_app->openList();
    ConversationListModel *all = screen->tab(2)->model();
    // Shows that the accented name is among the loaded rows before the search; otherwise an empty
    // result below would say nothing about accents.
    bool loaded = false;
    for (int row = 0; row < all->rowCount(); ++row)
        loaded =
            loaded || senderName(all->conversationAt(row)) == QString::fromUtf8("Sérgio Ramos");
    QVERIFY(loaded);
    type(screen, QStringLiteral("sergio"));
    // Without this an empty list would pass the loop below unchecked. There is no wait, because
    // the local narrowing happens as the keys arrive.
    QVERIFY(all->rowCount() >= 1);
    for (int row = 0; row < all->rowCount(); ++row)
        QCOMPARE(senderName(all->conversationAt(row)), QString::fromUtf8("Sérgio Ramos"));
    // Cleared, the search gives the floating button back.
    type(screen, QString());
    QVERIFY(!screen->newConversationButton()->isHidden());
}

// A slow answer to an older text lands after the newest one's and is not shown.
void ServerSearchTest::theNewestTextsAnswerWins() {
    ConversationsScreen *screen = m_app->openList();
    ServerSearchPanel *panel = screen->serverSearch();
    RouteOverride slow;
    slow.delayMs = 1500;
    const QString everywhere = QStringLiteral("/api/v1/accounts/1/search");
    m_app->standin().overrideRoute("GET", everywhere, slow);
    type(screen, QStringLiteral("pix"));
    // The old request must have reached the server before the override is lifted, or it would be
    // answered without the delay.
    QTRY_COMPARE(requestsTo(everywhere), 1);
    m_app->standin().clearOverrides();
    type(screen, word);
    QTRY_COMPARE(panel->shownQuery(), word);
    const QStringList newest = rowsOf(panel->results());
    QVERIFY(rowContaining(panel->results(), word));
    // 1700 ms outlasts the 1500 ms delay even when counted from here.
    QTest::qWait(1700); // the slow answer has landed meanwhile
    QCOMPARE(panel->shownQuery(), word);
    QCOMPARE(rowsOf(panel->results()), newest);
}

// A server without the account-wide search still finds conversations and contacts; a refused
// search says so where the results would be.
void ServerSearchTest::olderServersAndFailuresAreToldInTheResults() {
    ConversationsScreen *screen = m_app->openList();
    ServerSearchPanel *panel = screen->serverSearch();
    RouteOverride missing;
    missing.status = 404;
    missing.body = R"({"error":"Not Found"})";
    m_app->standin().overrideRoute("GET", QStringLiteral("/api/v1/accounts/1/search"), missing);
    type(screen, QStringLiteral("Ramos"));
    QTRY_COMPARE(panel->shownQuery(), QStringLiteral("Ramos"));
    const QStringList rows = rowsOf(panel->results());
    QVERIFY2(rows.contains(QStringLiteral("Conversas")) &&
                 rows.contains(QStringLiteral("Contatos")),
             qPrintable(rows.join(u'|')));
    QVERIFY(!rows.contains(QStringLiteral("Mensagens")));
    // With the account-wide search answering 404, the contacts come from their own search, asked
    // once.
    QCOMPARE(requestsTo(QStringLiteral("/api/v1/accounts/1/contacts/search")), 1);

    RouteOverride failing;
    failing.status = 500;
    failing.body = "{}";
    m_app->standin().overrideRoute("GET", QStringLiteral("/api/v1/accounts/1/conversations/search"),
                                   failing);
    // The 404 override still stands, so both searches fail now. The text differs from the last
    // one, so the wait below cannot be met by the earlier answer.
    type(screen, QStringLiteral("Ramos S"));
    QTRY_COMPARE(panel->shownQuery(), QStringLiteral("Ramos S"));
    // The rows found for "Ramos" are gone, not left under the new text.
    QCOMPARE(panel->results()->count(), 0);
    QVERIFY2(panel->statusLine()->text().startsWith(QStringLiteral("Não foi possível buscar")),
             qPrintable(panel->statusLine()->text()));
    QVERIFY(panel->isVisible());
}

// The search text stays across an account switch (from the drawer); what the old account's
// server found goes, and the new account is asked.
void ServerSearchTest::anotherAccountIsAskedTheSameText() {
    ConversationsScreen *screen = m_app->openList();
    ServerSearchPanel *panel = screen->serverSearch();
    type(screen, QStringLiteral("Ramos"));
    QTRY_COMPARE(panel->shownQuery(), QStringLiteral("Ramos"));
    QVERIFY(panel->results()->count() > 0);
    // Emptied after the first answer, so the zero expected for account 1 below counts only what
    // follows the switch.
    m_app->standin().clearRequests();

    screen->openDrawer();
    QAbstractButton *other = nullptr;
    // Repeated until the drawer shows the account's button, since hidden buttons are not matched.
    QTRY_VERIFY((other = buttonNamed(m_app->window().window, QStringLiteral("Loja Aurora Modas"))));
    other->click();
    QTRY_COMPARE(screen->account().id, qint64(2));
    QTRY_COMPARE(requestsTo(QStringLiteral("/api/v1/accounts/2/search")), 1);
    QTRY_COMPARE(panel->shownQuery(), QStringLiteral("Ramos"));
    QCOMPARE(requestsTo(QStringLiteral("/api/v1/accounts/1/search")), 0);
    QVERIFY(!rowContaining(panel->results(), QString::fromUtf8("Sérgio Ramos")));
}

QTEST_MAIN(ServerSearchTest)
#include "tst_server_search.moc"
