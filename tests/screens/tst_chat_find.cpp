/*
 * Checks the find bar of a chat over a history longer than one page, so that finding has to load
 * older messages on the way. The fixture serves the generated history and opens the list; the test
 * then works with real key events and follows the bar's current message, its status text and the
 * timeline's current row together. The keyboard focus decides what the find keys do, so it is set
 * before they are pressed.
 */
#include "long_history_fixture.h"
#include "screens/chat/chat_composer.h"
#include "screens/chat/chat_find_bar.h"
#include "screens/chat/chat_screen.h"
#include "screens/chat/composer/composer_field.h"
#include "screens/conversations/chat_pane.h"
#include "screens/conversations/conversation_tab.h"
#include "screens/conversations/conversations_app_bar.h"
#include "screens/conversations/conversations_screen.h"
#include "standin_server.h"
#include "ui/shortcut_table.h"
#include "widgets/chat_timeline_model.h"
#include "widgets/chat_timeline_view.h"
#include "widgets/conversation_list_view.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QUrlQuery>

using namespace std::chrono_literals;

namespace {

constexpr qint64 firstId = 700001;
constexpr int length = 70; // the newest page and three older ones
// The messages holding the order number: one on the newest page, two far back.
const QList<qint64> holding{firstId + 2, firstId + 5, firstId + 65};

// Ids 700001 to 700070, served 20 at a time: the newest page, 700051 to 700070, holds the match
// 700066. The other two, 700003 and 700006, are in the oldest ten, so reaching them takes all
// three older pages.
QList<QJsonObject> history() {
    QList<QJsonObject> messages;
    for (qint64 id = firstId; id < firstId + length; ++id)
        messages << QJsonObject{{"id", id},
                                {"content", holding.contains(id)
                                                ? QStringLiteral("O pedido PED-7781 saiu hoje")
                                                : QStringLiteral("mensagem %1").arg(id)},
                                {"message_type", int(id % 2)},
                                {"private", false},
                                {"created_at", 1700000000 + id},
                                {"status", "sent"}};
    return messages;
}

} // namespace

class ChatFindTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void findsBackThroughOlderPagesAndCloses();

private:
    std::unique_ptr<LongHistoryFixture> m_app;
};

void ChatFindTest::init() {
    m_app = std::make_unique<LongHistoryFixture>(history());
    QVERIFY(m_app->isListening());
    m_app->window().window->resize(1280, 800);
}

void ChatFindTest::cleanup() {
    m_app.reset();
}

// In the chat beside the list, Ctrl+F finds in the conversation (in the list it searches the
// list): the newest match first, Enter further back through pages not read yet, Shift+Enter
// forward again, Escape closes the bar and leaves the chat open.
void ChatFindTest::findsBackThroughOlderPagesAndCloses() {
    ConversationsScreen *list = m_app->openList();
    QTRY_VERIFY(list->isWide());
    QVERIFY(QTest::qWaitForWindowActive(m_app->window().window));
    list->openConversation(m_app->conversationId());
    ChatScreen *chat = nullptr;
    QTRY_VERIFY((chat = list->chatPane()->chat()) && !chat->isLoading());
    const int firstPage = chat->model()->rowCount();
    QVERIFY(firstPage < length);

    // The keys come from the app's own shortcut table, so the test keeps working when the shortcut
    // is changed or differs between platforms.
    const QKeyCombination keys = ShortcutTable::keys(ShortcutTable::Action::FindInChat)[0];
    chat->composer()->field()->setFocus();
    QTest::keyClick(chat->composer()->field(), keys.key(), keys.keyboardModifiers());
    auto *bar = chat->findChild<ChatFindBar *>();
    QVERIFY(bar && bar->isVisible());
    QVERIFY(!list->appBar()->isSearchOpen());
    QTRY_VERIFY(bar->field()->hasFocus());

    // The id of the timeline's current row, read apart from the bar's own idea of the match: the
    // two must agree, or the bar would count matches that the view does not go to.
    const auto shown = [chat] {
        return chat->timeline()->currentIndex().data(ChatTimelineModel::IdRole).toLongLong();
    };
    // Typed in lower case while the messages say PED-7781, so this also checks that case is
    // ignored.
    QTest::keyClicks(bar->field(), QStringLiteral("ped-7781"));
    QTRY_COMPARE(bar->currentMessage(), holding.at(2));
    QCOMPARE(shown(), holding.at(2));

    // The next one back is pages away: they are read while the bar says so.
    RouteOverride slow;
    // Slows each page down so that the searching text stays long enough for the polling check to
    // see it. Three pages take at least 900 ms when read one after another, hence the longer
    // timeout for the match.
    slow.delayMs = 300;
    const QString messages =
        QStringLiteral("/api/v1/accounts/1/conversations/%1/messages").arg(m_app->conversationId());
    m_app->standin().overrideRoute("GET", messages, slow);
    QTest::keyClick(bar->field(), Qt::Key_Return);
    QTRY_COMPARE(bar->status()->text(), QStringLiteral("procurando…"));
    QTRY_COMPARE_WITH_TIMEOUT(bar->currentMessage(), holding.at(1), 10000);
    m_app->standin().clearOverrides();
    QCOMPARE(shown(), holding.at(1));
    QVERIFY(chat->model()->rowCount() > firstPage);
    // Being the current row does not mean being on screen; the row's rectangle has to overlap the
    // viewport.
    QVERIFY(chat->timeline()
                ->visualRect(chat->timeline()->currentIndex())
                .intersects(chat->timeline()->viewport()->rect()));
    // Matches are counted from the newest: 700066 is the first, 700006 the second.
    QCOMPARE(bar->status()->text(), QStringLiteral("2 de 3"));

    QTest::keyClick(bar->field(), Qt::Key_Return);
    QTRY_COMPARE(bar->currentMessage(), holding.at(0));
    QTest::keyClick(bar->field(), Qt::Key_Return, Qt::ShiftModifier);
    QTRY_COMPARE(bar->currentMessage(), holding.at(1));

    QTest::keyClick(bar->field(), Qt::Key_Escape);
    QVERIFY(!bar->isVisible());
    // With the bar closed there is no current message, which reads as 0; the chat must still be
    // the same object, not one opened again.
    QCOMPARE(bar->currentMessage(), 0);
    QCOMPARE(list->chatPane()->chat(), chat);

    // From the list the same keys search the list.
    list->tab(0)->view()->setFocus();
    QTest::keyClick(list->tab(0)->view(), keys.key(), keys.keyboardModifiers());
    QVERIFY(list->appBar()->isSearchOpen());
}

QTEST_MAIN(ChatFindTest)
#include "tst_chat_find.moc"
