/*
 * Runs the whole chat screen in a window against an in-process server and checks what the agent
 * sees, what the server is asked and what reaches the desktop. A typical test shapes the server's
 * history first, then opens the chat and waits for its first load, then plays live events over the
 * cable or acts with mouse and keys. The server, the API client, the storage backends and the
 * window are built anew for each test. Scroll offsets count from the newest message: 0 is the
 * newest end and maxOffset the oldest loaded row.
 */
#include "common/await_task.h"
#include "platform/download_marker.h"
#include "platform/memory_preferences.h"
#include "platform/memory_secure_store.h"
#include "platform/notifier.h"
#include "screens/chat/chat_composer.h"
#include "screens/chat/chat_screen.h"
#include "screens/chat/chat_title_bar.h"
#include "screens/chat/composer/composer_field.h"
#include "screens/chat/composer/composer_icon_button.h"
#include "screens/chat/composer/reply_window_notice.h"
#include "screens/chat/message_actions_sheet.h"
#include "screens/navigator_window.h"
#include "screens/sheet_probe.h"
#include "screens/standin_record.h"
#include "services/chatwoot_api.h"
#include "services/chatwoot_cable.h"
#include "services/draft_store.h"
#include "services/file_download.h"
#include "services/notifications.h"
#include "services/storage.h"
#include "standin_cable.h"
#include "standin_delivery.h"
#include "standin_media.h"
#include "standin_server.h"
#include "ui/attachment_downloads.h"
#include "ui/line_clamp_label.h"
#include "ui/live_line.h"
#include "ui/load_error_view.h"
#include "ui/picture_viewer.h"
#include "ui/sheet_menu_row.h"
#include "ui/toast.h"
#include "widgets/audio_play_button.h"
#include "widgets/audio_player.h"
#include "widgets/chat_timeline_model.h"
#include "widgets/chat_timeline_view.h"
#include "widgets/message_bubble_delegate.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrlQuery>

using namespace std::chrono_literals;

namespace {

// Counts what the chat asks of the desktop.
class CountingNotifier : public Notifier {
public:
    // One for each time the chat has the desktop's notifications cleared; opening the chat and
    // coming back to it are expected to add one each.
    int cleared = 0;
    // co_return makes the body a coroutine that ends at once, so whoever awaits it goes on without
    // a desktop service.
    QCoro::Task<> setUp() override { co_return; }
    QCoro::Task<> show(QString, QString, qint64) override { co_return; }
    QCoro::Task<> closeAll() override {
        ++cleared;
        co_return;
    }
};

// A message in the server's shape; `lines` makes it taller.
QJsonObject message(qint64 id, const QString &body, int messageType = 0, int lines = 1) {
    // The loop starts at 1 because the body is the first line: with `lines` 3 the text is the
    // body, "linha 1" and "linha 2".
    QString text = body;
    for (int i = 1; i < lines; ++i)
        text += QStringLiteral("\nlinha %1").arg(i);
    // The time grows with the id, so ordering by time and ordering by id give the same timeline.
    return {{"id", id},
            {"content", text},
            {"message_type", messageType},
            {"private", false},
            {"created_at", 1700000000 + id},
            {"status", "sent"}};
}

QList<QJsonObject> history(qint64 firstId, int count, int lines = 1) {
    QList<QJsonObject> list;
    // The type alternates between 0 and 1, so both sides of the talk appear; a row's text names
    // its id, which makes a wrong row easy to spot.
    for (int i = 0; i < count; ++i)
        list << message(firstId + i, QStringLiteral("mensagem %1").arg(firstId + i), i % 2, lines);
    return list;
}

} // namespace

// Keeps the files it was asked to mark as coming from the web.
class RecordingMarker : public DownloadMarker {
public:
    // One entry per file: its path, the address it came from and the referring address.
    QList<std::tuple<QString, QUrl, QUrl>> marks;
    bool mark(const QString &path, const QUrl &source, const QUrl &referrer) override {
        marks.append({path, source, referrer});
        return true;
    }
};

// Takes the files the app hands to the system's applications.
class SystemOpener : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // Called by name: QDesktopServices::setUrlHandler takes the receiver and the slot's name
    // "open", so this has to stay a slot of that name in a Q_OBJECT class.
    void open(const QUrl &url) { opened.append(url); }
};

namespace {

QByteArray fileBytes(const QString &path) {
    QFile file(path);
    // A file that is not there yet reads as empty bytes, so a polling comparison just tries again
    // until the download is in place.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Where the attachments of the row sit in the timeline's viewport.
QList<QRect> attachmentBoxes(ChatTimelineView *view, const QModelIndex &row) {
    // The delegate lays the attachments out inside the rectangle it is given. With the row's
    // visual rectangle the results are in viewport coordinates and can be clicked as they are.
    QStyleOptionViewItem option;
    option.rect = view->visualRect(row);
    return view->bubbleDelegate()->attachmentRects(option, row);
}

QList<qint64> idsOf(const QList<ChatMessage> &messages) {
    QList<qint64> ids;
    for (const ChatMessage &m : messages)
        ids << m.id;
    return ids;
}

} // namespace

class ChatScreenTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensWithTheNewestPageAndLeavesCleanly();
    void parseKeepsTextOrAttachmentsSortedById();
    void emptyAndErrorViewsAndRetry();
    void pagesOlderMessages_data();
    void pagesOlderMessages();
    void olderPageKeepsOnlyOlderIds();
    void pagingCountsMessagesTheChatHides_data();
    void pagingCountsMessagesTheChatHides();
    void liveMessagesForThisConversationOnly();
    void messagesReadAsTheyComeAreMarkedRead();
    void aReplyTheChannelRefusesSaysWhyAndIsSentAgain();
    void pastTheWindowOnlyNotesAndTemplatesGo();
    void aRenamedContactIsRenamedInTheTitle();
    void typingGoesBothWays();
    void followsOnlyNearTheNewestEnd_data();
    void followsOnlyNearTheNewestEnd();
    void scrollDownButtonBeyond300();
    void anUpdatedMessageChangesInPlace();
    void withoutTokenOrCableStaysConnecting();
    void reloadsAfterTheCableComesBack();
    void closingDuringTheFirstLoadChangesNothing();
    void copiesTheWholeBody();
    void audioPlayersLiveOnlyWhileTheirRowsShow();
    void snoozeFromTheMenuClosesTheChat();
    void sentMessagesArriveLiveOrByReload_data();
    void contactAndFieldsOpenFromTheChat();
    void sentMessagesArriveLiveOrByReload();
    void theNewestTimelineWins_data();
    void theNewestTimelineWins();
    void keysMoveAndEnterOpensTheCopySheet();
    void otherWritersAreNamed();
    void aStartedVoiceSurvivesASmallScroll();
    void picturesOpenInAViewerAndFilesDownload();
    void aProgramIsSavedButNeverOpened();
    void screenReadersReachTheRowsAndTheMenu();
    void aDraftSurvivesAKilledApp();

private:
    // Given no cable, the chat makes a live connection of its own, provided that the record holds
    // the pubsub token; `withToken` false leaves it without live events. The chat returned belongs
    // to the navigator, which deletes it after it is popped.
    ChatScreen *open(ChatwootCable *cable = nullptr, bool withToken = true);
    void setHistory(const QList<QJsonObject> &messages);
    void broadcast(const QString &event, const QJsonObject &data);
    // Counts the loads of this conversation's messages: with `older` those that page back, without
    // it those of the newest page.
    int messageRequests(bool older) const;

    std::unique_ptr<StandinServer> m_standin;
    // Each test starts without drafts.
    std::unique_ptr<QTemporaryDir> m_drafts;
    // Shared with Notifications, so that the test can read the count while the app uses the same
    // object.
    std::shared_ptr<CountingNotifier> m_notifier;
    std::unique_ptr<NavigatorWindow> m_window;
    std::unique_ptr<ChatwootApi> m_api;
    ServerConfig m_record;
    qint64 m_conversationId = 0;
    QString m_messagesPath;
};

void ChatScreenTest::init() {
    m_standin = std::make_unique<StandinServer>();
    QVERIFY(m_standin->listen());
    m_drafts = std::make_unique<QTemporaryDir>();
    // Set before a chat exists, so that no draft of an earlier test or of the user's own app turns
    // up in the composer.
    DraftStore::setFolder(m_drafts->path());
    // Memory in place of the system's key store and settings: nothing a test stores outlives it or
    // touches the user's own.
    Storage::useBackends(std::make_shared<MemorySecureStore>(),
                         std::make_shared<MemoryPreferences>());
    m_notifier = std::make_shared<CountingNotifier>();
    Notifications::useNotifier(m_notifier);

    m_record = standinRecord(*m_standin);
    m_api = std::make_unique<ChatwootApi>(m_standin->baseUrl(), m_standin->token(), 1);
    // Taken from the demo data rather than written down; the path of its messages below is what
    // the tests slow down, break and count.
    m_conversationId = m_standin->data().account(1)->conversations.first()["id"].toInteger();
    // One the agent may reply to, whatever the channel's window did in the demo.
    (*m_standin->data().account(1)->conversation(m_conversationId))["can_reply"] = true;
    m_messagesPath =
        QStringLiteral("/api/v1/accounts/1/conversations/%1/messages").arg(m_conversationId);
    m_window = std::make_unique<NavigatorWindow>();
    // The screen the chat was opened from; the first route is never closed.
    m_window->navigator->push(new QWidget);
}

void ChatScreenTest::cleanup() {
    // Screens hold a bare pointer to the API client, so the window with its screens goes before
    // it; the server goes last, after all that talks to it.
    m_window.reset();
    m_api.reset();
    Notifications::resetNotifier();
    Storage::resetBackends();
    m_standin.reset();
}

void ChatScreenTest::setHistory(const QList<QJsonObject> &messages) {
    // Replaces the whole history of the conversation. An open chat does not notice; it takes a
    // load or a broadcast to bring the change to it.
    m_standin->data().account(1)->messages[m_conversationId] = messages;
}

ChatScreen *ChatScreenTest::open(ChatwootCable *cable, bool withToken) {
    // A copy, so that clearing the token here leaves m_record whole for the rest of the test.
    ServerConfig server = m_record;
    if (!withToken)
        server.pubsubToken.clear();
    ChatScreen::Inputs inputs;
    inputs.api = m_api.get();
    inputs.server = server;
    inputs.accountId = 1;
    inputs.conversationId = m_conversationId;
    inputs.contactId = 5;
    inputs.contactName = QStringLiteral("Maria Souza");
    inputs.myAgentId = m_record.agentId;
    inputs.cable = cable;
    auto *chat = new ChatScreen(inputs);
    // The spy is there before the push that starts the load, so even a quick answer is counted.
    QSignalSpy loaded(chat, &ChatScreen::loaded);
    m_window->navigator->push(chat);
    // A warning rather than a failure, as QVERIFY cannot be used in a function that returns a
    // value; the checks of the calling test then show what did not arrive.
    if (!loaded.wait(10000))
        qWarning("the first load did not end");
    return chat;
}

void ChatScreenTest::broadcast(const QString &event, const QJsonObject &data) {
    // The events carry the account they belong to, so it is added here once instead of in every
    // test.
    QJsonObject withAccount = data;
    withAccount.insert(QStringLiteral("account_id"), 1);
    m_standin->cable().broadcast(event, withAccount);
}

int ChatScreenTest::messageRequests(bool older) const {
    int count = 0;
    // Both kinds of load share one path; what tells them apart is the `before` parameter, which
    // asks for the messages older than an id.
    for (const RecordedRequest &request : m_standin->requests())
        if (request.method == "GET" && request.path == m_messagesPath &&
            QUrlQuery(QString::fromLatin1(request.query)).hasQueryItem(QStringLiteral("before")) ==
                older)
            ++count;
    return count;
}

void ChatScreenTest::opensWithTheNewestPageAndLeavesCleanly() {
    setHistory(history(1, 30));
    ChatScreen *chat = open();
    QCOMPARE(chat->currentPage(), chat->timeline());
    // A page is 20 messages: of 1 to 30 the newest page is 11 to 30, which leaves older ones to
    // ask for.
    QCOMPARE(idsOf(chat->messages()).first(), 11);
    QCOMPARE(idsOf(chat->messages()).last(), 30);
    QVERIFY(chat->hasMore());
    QVERIFY(chat->isSeen());
    QTRY_COMPARE(m_notifier->cleared, 1);
    // Adds up the POSTs that tell the server the conversation was read.
    const auto markedRead = [this] {
        int count = 0;
        for (const RecordedRequest &request : m_standin->requests())
            count += request.method == "POST" && request.path.endsWith("/update_last_seen");
        return count;
    };
    QTRY_COMPARE(markedRead(), 1);
    QCOMPARE(chat->titleBar()->contactName(), QStringLiteral("Maria Souza"));
    QTRY_COMPARE(chat->titleBar()->liveLine()->text(), QStringLiteral("ao vivo"));
    QCOMPARE(chat->timeline()->offset(), 0);

    // Covered by another screen the chat is not seen; back in view it is read again, at the
    // end of the 5 s that fold marks close together into one.
    m_window->navigator->push(new QWidget);
    QVERIFY(!chat->isSeen());
    m_window->navigator->pop();
    QTRY_VERIFY(chat->isSeen());
    QTRY_COMPARE_WITH_TIMEOUT(markedRead(), 2, 12000);
    QTRY_COMPARE(m_notifier->cleared, 2);

    // The guarded pointer becomes null when the chat is destroyed, so this proves that leaving
    // deletes the screen and does not just hide it.
    QPointer<ChatScreen> closing(chat);
    m_window->navigator->pop();
    QTRY_VERIFY(!closing);
}

void ChatScreenTest::parseKeepsTextOrAttachmentsSortedById() {
    QJsonObject picture = message(3, QString());
    picture["attachments"] =
        QJsonArray{QJsonObject{{"file_type", "image"}, {"data_url", "http://127.0.0.1:9/a.png"}}};
    // The input is out of order on purpose: of 9, 4, 3 and 7 the message 4 has neither text nor
    // file and is dropped, 3 stays for its picture, and the rest comes out as 3, 7, 9.
    const QList<ChatMessage> parsed =
        ChatScreen::_parse({message(9, QStringLiteral("nove")), message(4, QString()), picture,
                            message(7, QStringLiteral("sete"))});
    QCOMPARE(idsOf(parsed), QList<qint64>({3, 7, 9}));
}

void ChatScreenTest::emptyAndErrorViewsAndRetry() {
    // Both messages have nothing to show, so the server's list is filled but the chat must still
    // say that it is empty.
    setHistory({message(1, QString()), message(2, QString())});
    ChatScreen *chat = open();
    auto *empty = qobject_cast<QLabel *>(chat->currentPage());
    QVERIFY(empty);
    QCOMPARE(empty->text(), QStringLiteral("Nenhuma mensagem ainda"));
    m_window->navigator->pop();

    RouteOverride failing;
    failing.status = 500;
    m_standin->overrideRoute("GET", m_messagesPath, failing);
    chat = open();
    QCOMPARE(chat->currentPage(), chat->errorView());
    QCOMPARE(chat->errorView()->detail(), QStringLiteral("Erro ao carregar mensagens (500)."));

    m_standin->clearOverrides();
    setHistory(history(1, 3));
    QSignalSpy loaded(chat, &ChatScreen::loaded);
    chat->errorView()->retryButton()->click();
    // Checked right after the click, without waiting: the error must make way while the new load
    // is still running, not once it has ended.
    QVERIFY(chat->isLoading());
    QVERIFY(chat->currentPage() != chat->errorView());
    QVERIFY(loaded.wait(5000));
    QCOMPARE(chat->currentPage(), chat->timeline());
    QCOMPARE(chat->messages().size(), 3);

    // A failed reload under a filled timeline changes nothing visible.
    m_standin->overrideRoute("GET", m_messagesPath, failing);
    // Loads again in the same chat. The messages already there are worth more to the agent than an
    // error page, so the failure must leave them standing.
    chat->_load();
    QVERIFY(loaded.wait(5000));
    QCOMPARE(chat->currentPage(), chat->timeline());
    QCOMPARE(chat->messages().size(), 3);
}

void ChatScreenTest::pagesOlderMessages_data() {
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("olderRequests");
    QTest::addColumn<int>("shown");
    // A page shorter than 20 proves that nothing is older. A full page proves nothing, so 20
    // messages cost one more request that comes back empty; 45 come as 20, 20 and 5, which is two
    // older requests.
    QTest::newRow("19: nothing older") << 19 << 0 << 19;
    QTest::newRow("20: one more request, empty") << 20 << 1 << 20;
    QTest::newRow("45: pages until a short page") << 45 << 2 << 45;
}

void ChatScreenTest::pagesOlderMessages() {
    QFETCH(int, total);
    QFETCH(int, olderRequests);
    QFETCH(int, shown);
    // Three lines to a message make the page taller than the window, so that there is something to
    // scroll.
    setHistory(history(1, total, 3));
    ChatScreen *chat = open();
    QCOMPARE(chat->hasMore(), total >= 20);
    for (int i = 0; i < 4; ++i) {
        QSignalSpy older(chat, &ChatScreen::olderLoaded);
        // Rows that came in are laid out before the next scroll to the top.
        QTest::qWait(50);
        chat->timeline()->setOffset(chat->timeline()->maxOffset());
        // Round i expects an older page as long as `olderRequests` is above i. The round after
        // that waits a short 300 ms to see that no request follows, then ends the loop: with 45
        // messages, rounds 0 and 1 load and round 2 stops.
        if (!older.wait(olderRequests > i ? 5000 : 300))
            break;
    }
    QCOMPARE(messageRequests(true), olderRequests);
    QCOMPARE(chat->messages().size(), shown);
    QCOMPARE(idsOf(chat->messages()).first(), 1);
    QVERIFY(!chat->hasMore());
}

// The server's page is 20 messages, those the chat does not show (no text and no file)
// included: a page is not the first one because the chat shows fewer of it.
void ChatScreenTest::pagingCountsMessagesTheChatHides_data() {
    QTest::addColumn<QList<qint64>>("hidden"); // ids of messages with nothing to show
    QTest::addColumn<int>("olderRequests");
    QList<qint64> everyFourth;
    // Hides 4, 8 and so on up to 44, eleven in all, so 34 of the 45 messages are shown and every
    // page looks short to the chat.
    for (qint64 id = 4; id <= 45; id += 4)
        everyFourth << id;
    QList<qint64> wholePage;
    // Ids 6 to 25 are exactly the second page, after 26 to 45. It adds no row at all, yet paging
    // has to go on to 1 to 5.
    for (qint64 id = 6; id <= 25; ++id)
        wholePage << id;
    QTest::newRow("some in every page") << everyFourth << 2;
    QTest::newRow("a whole page of them") << wholePage << 2;
}

void ChatScreenTest::pagingCountsMessagesTheChatHides() {
    QFETCH(QList<qint64>, hidden);
    QFETCH(int, olderRequests);
    QList<QJsonObject> all = history(1, 45, 3);
    for (QJsonObject &m : all)
        if (hidden.contains(m["id"].toInteger()))
            m["content"] = QJsonValue();
    setHistory(all);
    ChatScreen *chat = open();
    QVERIFY(chat->hasMore());
    // Scrolls to the oldest end again for as long as the chat says there is more. The bound of
    // four ends the test if it went on saying so.
    for (int i = 0; i < 4 && chat->hasMore(); ++i) {
        QSignalSpy older(chat, &ChatScreen::olderLoaded);
        QTest::qWait(50);
        chat->timeline()->setOffset(chat->timeline()->maxOffset());
        QTRY_VERIFY_WITH_TIMEOUT(!older.isEmpty(), 5000);
    }
    QCOMPARE(messageRequests(true), olderRequests);
    QCOMPARE(chat->messages().size(), 45 - hidden.size());
    QCOMPARE(idsOf(chat->messages()).first(), 1);
    QVERIFY(!chat->hasMore());
}

void ChatScreenTest::olderPageKeepsOnlyOlderIds() {
    // The chat holds 100 to 119. The answer prepared below brings 98, 99, 100 and 130: just the
    // first two are older than what is loaded, so 22 messages remain, without a second 100 and
    // without 130 among the old ones.
    setHistory(history(100, 20, 3));
    ChatScreen *chat = open();
    RouteOverride odd;
    odd.status = 200;
    QJsonArray payload;
    for (const QJsonObject &m :
         {message(98, QStringLiteral("a")), message(99, QStringLiteral("b")),
          message(100, QStringLiteral("já")), message(130, QStringLiteral("nova"))})
        payload.append(m);
    odd.body = QJsonDocument(QJsonObject{{"payload", payload}}).toJson();
    m_standin->overrideRoute("GET", m_messagesPath, odd);
    QSignalSpy older(chat, &ChatScreen::olderLoaded);
    const int offsetBefore = chat->timeline()->maxOffset();
    chat->timeline()->setOffset(offsetBefore);
    QVERIFY(older.wait(5000));
    QCOMPARE(idsOf(chat->messages()).mid(0, 3), QList<qint64>({98, 99, 100}));
    QCOMPARE(chat->messages().size(), 22);
    // Four messages are less than a full page, so this was the last one.
    QVERIFY(!chat->hasMore());
    // What the agent was reading stays where it was.
    QTRY_VERIFY(chat->timeline()->maxOffset() > offsetBefore);
    // The offset counts from the newest end, so rows added at the old end make maxOffset grow
    // while the same offset still shows the same messages.
    QCOMPARE(chat->timeline()->offset(), offsetBefore);
}

// The server counts a conversation unread until update_last_seen: messages that come while the
// agent has the chat open are read, for the server and for colleagues, at most once per 5 s.
void ChatScreenTest::messagesReadAsTheyComeAreMarkedRead() {
    setHistory(history(1, 5));
    ChatScreen *chat = open();
    QTRY_VERIFY(chat->isConnected());
    const auto marks = [this] {
        int count = 0;
        for (const RecordedRequest &request : m_standin->requests())
            count += request.method == "POST" && request.path.endsWith("/update_last_seen");
        return count;
    };
    QTRY_COMPARE(marks(), 1); // at opening
    // Three messages close together, to be folded into a single mark: the count goes from 1 to 2,
    // not to 4.
    for (qint64 id : {60, 61, 62}) {
        QJsonObject created = message(id, QStringLiteral("chegou %1").arg(id), 0);
        created["conversation_id"] = m_conversationId;
        broadcast(QStringLiteral("message.created"), created);
    }
    QTRY_COMPARE(idsOf(chat->messages()).last(), 62);
    QTRY_COMPARE_WITH_TIMEOUT(marks(), 2, 8000);
    QCOMPARE(marks(), 2);
}

// Past WhatsApp's 24 hours the server stores a reply and answers it as sent; the channel then
// refuses it and message.updated says so. The chat tells the agent why and offers to send it
// again.
void ChatScreenTest::aReplyTheChannelRefusesSaysWhyAndIsSentAgain() {
    setHistory(history(1, 5));
    (*m_standin->data().account(1)->conversation(m_conversationId))["can_reply"] = false;
    ChatScreen *chat = open();
    QTRY_VERIFY(chat->isConnected());
    // Sent through the API client and not the composer, which would refuse a reply to a
    // conversation that cannot be replied to.
    TestAwait::await(m_api->sendText(m_conversationId, QStringLiteral("Oi de novo"), false));
    // The emptiness check comes first because constLast must not be called on an empty list, and
    // this condition is tried over and over.
    QTRY_VERIFY(!chat->messages().isEmpty() &&
                chat->messages().constLast().deliveryStatus == QLatin1String("failed"));
    // A copy, as the chat's list may change while the sheet is open and the id is still needed for
    // the retry's path.
    const ChatMessage failed = chat->messages().constLast();
    QCOMPARE(failed.externalError, StandinDelivery::windowClosedReason());
    QTRY_VERIFY(SheetProbe::shownToast(m_window->window));
    QCOMPARE(SheetProbe::shownToast(m_window->window)->text(),
             "Mensagem não entregue: " + StandinDelivery::windowClosedReason());

    ChatTimelineView *view = chat->timeline();
    // The newest message is the last row of the model.
    const QModelIndex row = chat->model()->index(chat->model()->rowCount() - 1, 0);
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, view->visualRect(row).center());
    QWidget *sheet = nullptr;
    QTRY_VERIFY((sheet = qobject_cast<MessageActionsSheet *>(m_window->navigator->top())));
    QCOMPARE(sheet->findChild<QLabel *>(QStringLiteral("failureReason"))->text(),
             "Não entregue: " + StandinDelivery::windowClosedReason());
    // findChild is expected to find the retry row first; the text is compared before the click, so
    // another row could not be clicked unnoticed.
    auto *again = sheet->findChild<SheetMenuRow *>();
    QCOMPARE(again->text(), QStringLiteral("Tentar de novo"));
    m_standin->clearRequests();
    again->click();
    const QString retryPath = m_messagesPath + "/" + QString::number(failed.id) + "/retry";
    // Looks for the exact path with this message's id, so a plain new send, which posts to the
    // messages path itself, would not pass as a retry.
    const auto retried = [&] {
        const QList<RecordedRequest> requests = m_standin->requests();
        return std::any_of(requests.begin(), requests.end(), [&](const RecordedRequest &r) {
            return r.method == "POST" && r.path == retryPath;
        });
    };
    QTRY_VERIFY(retried());
}

// The server says a conversation cannot be replied to (can_reply false): the composer says why
// and sends no reply, a note still goes, and an approved template without placeholders is
// offered and sent with its template_params. The customer's next message opens the window.
void ChatScreenTest::pastTheWindowOnlyNotesAndTemplatesGo() {
    setHistory(history(1, 5));
    // A reference into the server's data: both changes are in place before the chat opens, so its
    // first load brings them.
    QJsonObject &conversation = *m_standin->data().account(1)->conversation(m_conversationId);
    conversation["can_reply"] = false;
    conversation["inbox_id"] = 1; // WhatsApp Suporte, with its templates
    ChatScreen *chat = open();
    ChatComposer *composer = chat->composer();
    QTRY_VERIFY(composer->replyWindowNotice()->isVisible());
    QCOMPARE(composer->replyWindowNotice()->findChild<QLabel *>("replyWindowText")->text(),
             QStringLiteral("A janela de 24 horas do WhatsApp fechou: só é possível enviar um "
                            "modelo aprovado."));
    // The parsed bodies of everything posted as a message, oldest first, so at(0) is the note and
    // at(1) the template.
    const auto posts = [this] {
        QList<QJsonObject> bodies;
        for (const RecordedRequest &request : m_standin->requests())
            if (request.method == "POST" && request.path == m_messagesPath)
                bodies << QJsonDocument::fromJson(request.body).object();
        return bodies;
    };

    composer->field()->setPlainText(QStringLiteral("Oi de novo"));
    QTest::keyClick(composer->field(), Qt::Key_Return);
    QTRY_VERIFY(SheetProbe::shownToast(m_window->window));
    QCOMPARE(posts().size(), 0);
    // A refused reply stays in the field; clearing it would cost the agent the text, and the same
    // text goes out as a note next.
    QCOMPARE(composer->field()->toPlainText(), QStringLiteral("Oi de novo"));

    composer->noteToggle()->click();
    QVERIFY(!composer->replyWindowNotice()->isVisible());
    QTest::keyClick(composer->field(), Qt::Key_Return);
    QTRY_COMPARE(posts().size(), 1);
    QCOMPARE(posts().at(0)["private"].toBool(), true);
    // Turning back to the reply waits until the note is sent, so that the send under way is not
    // switched in the middle.
    QTRY_VERIFY(!composer->isSending());
    composer->noteToggle()->click();

    QPushButton *templates = composer->replyWindowNotice()->templatesButton();
    QTRY_VERIFY(templates->isVisible());
    templates->click();
    QWidget *sheet = nullptr;
    // Anything on top other than the chat is the sheet; comparing inside the polled condition
    // keeps `sheet` at the last value seen.
    QTRY_VERIFY((sheet = m_window->navigator->top()) != chat);
    const QList<SheetMenuRow *> rows = SheetProbe::topToBottom<SheetMenuRow>(sheet);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.at(0)->text(), QStringLiteral("retomar_atendimento: Olá! Podemos continuar o "
                                                "seu atendimento por aqui?"));
    rows.at(0)->click();
    QTRY_COMPARE(posts().size(), 2);
    // The template goes by its name in template_params, while the content carries the text for the
    // timeline to show.
    QCOMPARE(posts().at(1)["template_params"]["name"].toString(), "retomar_atendimento");
    QCOMPARE(posts().at(1)["content"].toString(),
             QStringLiteral("Olá! Podemos continuar o seu atendimento por aqui?"));

    // Type 0 is an incoming message, in contrast to the agent's own of type 1: an outgoing one
    // would be no sign that the customer wrote.
    QJsonObject created = message(90, QStringLiteral("Oi, voltei"), 0);
    created["conversation_id"] = m_conversationId;
    broadcast(QStringLiteral("message.created"), created);
    QTRY_VERIFY(!composer->replyWindowNotice()->isVisible());
    QVERIFY(!composer->isReplyWindowClosed());
}

void ChatScreenTest::aRenamedContactIsRenamedInTheTitle() {
    setHistory(history(1, 5));
    ChatScreen *chat = open();
    QTRY_VERIFY(chat->isConnected());
    // Another contact's change first: when this one's shows, the other had its chance.
    broadcast(QStringLiteral("contact.updated"), {{"id", 6}, {"name", "Outra Pessoa"}});
    // The chat was opened for contact 5, so this is its own customer, and the change to contact 6
    // must have left the title alone.
    broadcast(QStringLiteral("contact.updated"), {{"id", 5}, {"name", "Maria Souza Lima"}});
    QTRY_COMPARE(chat->titleBar()->contactName(), QStringLiteral("Maria Souza Lima"));
}

void ChatScreenTest::liveMessagesForThisConversationOnly() {
    setHistory(history(1, 5));
    ChatScreen *chat = open();
    QTRY_VERIFY(chat->isConnected());
    // Message 50 shows that a plain event gets through, so the events refused below are refused
    // for what they hold and not for lack of a connection.
    QJsonObject created = message(50, QStringLiteral("chegou agora"));
    created["conversation_id"] = m_conversationId;
    broadcast(QStringLiteral("message.created"), created);
    QTRY_COMPARE(idsOf(chat->messages()).last(), 50);

    QJsonObject other = message(51, QStringLiteral("outra"));
    other["conversation_id"] = m_conversationId + 1000;
    // The right id but as text, not as a number: such an event is not taken for this conversation.
    QJsonObject asText = message(52, QStringLiteral("id em texto"));
    asText["conversation_id"] = QString::number(m_conversationId);
    // Without conversation_id the id is read from the nested conversation object, so this one
    // belongs to the chat.
    QJsonObject nested = message(53, QStringLiteral("pelo objeto"));
    nested["conversation"] = QJsonObject{{"id", m_conversationId}};
    QJsonObject blank = message(54, QString());
    blank["conversation_id"] = m_conversationId;
    // Goes out with 50 a second time and with 53 last. Once 53 shows, those before it have had
    // their turn, so the list then proves that the duplicate, the other conversation, the text id
    // and the blank message added nothing.
    for (const QJsonObject &data : {created, other, asText, blank, nested})
        broadcast(QStringLiteral("message.created"), data);
    QTRY_COMPARE(idsOf(chat->messages()).last(), 53);
    QCOMPARE(idsOf(chat->messages()), QList<qint64>({1, 2, 3, 4, 5, 50, 53}));
}

// The agent's keys in a reply tell the server once ("on"), and the send ends it ("off"); a note
// tells nothing. The customer's typing shows under the title; the agent's colleagues' does not.
void ChatScreenTest::typingGoesBothWays() {
    setHistory(history(1, 5));
    ChatScreen *chat = open();
    QTRY_VERIFY(chat->isConnected());
    // Typing that goes on past 3 s tells "on" again (a slow machine types the test's keys that
    // slowly): repeats of a status count once.
    const auto statuses = [this] {
        QStringList sent;
        for (const RecordedRequest &request : m_standin->requests())
            if (request.method == "POST" && request.path.endsWith("/toggle_typing_status")) {
                const QString status =
                    QJsonDocument::fromJson(request.body)["typing_status"].toString() +
                    (QJsonDocument::fromJson(request.body)["is_private"].toBool() ? "+note" : "");
                // Adds a status when it differs from the one before: on, on, off is told as on,
                // off.
                if (sent.isEmpty() || sent.constLast() != status)
                    sent << status;
            }
        return sent;
    };
    ComposerField *field = chat->composer()->field();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("Ola, ja vejo"));
    // One "on" for the whole text, however many keys it took.
    QTRY_COMPARE(statuses(), QStringList{"on"});
    QTest::keyClick(field, Qt::Key_Return);
    QTRY_COMPARE(statuses(), (QStringList{"on", "off"}));

    chat->composer()->setPrivateMode(true);
    QTest::keyClicks(field, QStringLiteral("nota interna"));
    // Back to the reply: its key is the next status after the send's "off".
    chat->composer()->setPrivateMode(false);
    QTest::keyClicks(field, QStringLiteral("!"));
    // The reply's key tells "on" again; the note's never did. (On a slow machine an "off" may
    // come between, when turning to the note, or after, once the keys are still for 5 s.)
    QTRY_VERIFY(statuses().lastIndexOf(QStringLiteral("on")) > 1);
    // Read once, so that both checks look at the same list even if another status arrives in
    // between.
    const QStringList told = statuses();
    QCOMPARE(told.mid(0, 2), (QStringList{"on", "off"}));
    QVERIFY(!told.contains(QStringLiteral("on+note")));

    QLabel *typing = chat->titleBar()->typingLine();
    const auto typingEvent = [this](const char *name, const char *userType) {
        broadcast(QString::fromLatin1(name),
                  {{"conversation", QJsonObject{{"id", m_conversationId}}},
                   {"user", QJsonObject{{"id", 5}, {"type", userType}}},
                   {"is_private", false}});
    };
    // The colleague's event goes first. Both carry the id 5, so what tells the customer from the
    // agent's colleague here is the type.
    typingEvent("conversation.typing_on", "user");
    typingEvent("conversation.typing_on", "contact");
    QTRY_VERIFY(typing->isVisible());
    QCOMPARE(typing->text(), QStringLiteral("digitando…"));
    // The two lines take turns: the live state makes way while the customer types and comes back
    // afterwards.
    QVERIFY(!chat->titleBar()->liveLine()->isVisible());
    typingEvent("conversation.typing_off", "contact");
    QTRY_VERIFY(!typing->isVisible());
    QVERIFY(chat->titleBar()->liveLine()->isVisible());
}

void ChatScreenTest::followsOnlyNearTheNewestEnd_data() {
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("expected");
    // The two rows stand on either side of the point up to which the view counts as being at the
    // newest end.
    QTest::newRow("200 px up stays") << 200 << 200;
    QTest::newRow("100 px up follows") << 100 << 0;
}

void ChatScreenTest::followsOnlyNearTheNewestEnd() {
    QFETCH(int, offset);
    QFETCH(int, expected);
    setHistory(history(1, 20, 4));
    ChatScreen *chat = open();
    QTRY_VERIFY(chat->isConnected());
    chat->timeline()->setOffset(offset);
    QCOMPARE(chat->timeline()->offset(), offset);
    QJsonObject created = message(80, QStringLiteral("nova"), 0, 3);
    created["conversation_id"] = m_conversationId;
    broadcast(QStringLiteral("message.created"), created);
    QTRY_COMPARE(chat->messages().size(), 21);
    // Gives a scroll that may be running time to end; compared at once, an offset of 200 could
    // pass before the view had moved.
    QTest::qWait(400);
    QCOMPARE(chat->timeline()->offset(), expected);
}

void ChatScreenTest::scrollDownButtonBeyond300() {
    setHistory(history(1, 20, 4));
    ChatScreen *chat = open();
    QToolButton *button = chat->timeline()->scrollDownButton();
    // The edge is exact: at 301 the button shows, at 300 it does not.
    chat->timeline()->setOffset(301);
    QVERIFY(button->isVisible());
    chat->timeline()->setOffset(300);
    QVERIFY(!button->isVisible());
    chat->timeline()->setOffset(600);
    button->click();
    // Polled, since the way down may take a moment; the button has to be gone by the time the
    // offset is 0.
    QTRY_COMPARE(chat->timeline()->offset(), 0);
    QVERIFY(!button->isVisible());
}

// An edit or a deletion of a message on a loaded older page lands in its row: the pages the
// agent loaded and the place they are reading stay, and nothing is asked again.
void ChatScreenTest::anUpdatedMessageChangesInPlace() {
    setHistory(history(1, 40, 3));
    ChatScreen *chat = open();
    QTRY_VERIFY(chat->isConnected());
    QSignalSpy older(chat, &ChatScreen::olderLoaded);
    chat->timeline()->setOffset(chat->timeline()->maxOffset());
    // 40 messages are two pages, so now all of them are loaded and message 5 sits at index 4, on
    // the older page.
    QVERIFY(older.wait(5000));
    QCOMPARE(chat->messages().size(), 40);
    // Lets the new rows be laid out before the offset is noted, or the layout itself would look
    // like a jump.
    QTest::qWait(50);
    const int offset = chat->timeline()->offset();
    m_standin->clearRequests();
    QJsonObject deleted = message(5, QStringLiteral("This message was deleted"));
    deleted["conversation_id"] = m_conversationId;
    deleted["content_attributes"] = QJsonObject{{"deleted", true}};
    broadcast(QStringLiteral("message.updated"), deleted);
    QTRY_COMPARE(chat->messages().at(4).body, QStringLiteral("This message was deleted"));
    QCOMPARE(chat->messages().size(), 40);
    QCOMPARE(chat->timeline()->offset(), offset);
    // Neither page was asked for again: the event alone carried the change, which keeps the loaded
    // pages and the place.
    QCOMPARE(messageRequests(false) + messageRequests(true), 0);
}

void ChatScreenTest::withoutTokenOrCableStaysConnecting() {
    setHistory(history(1, 2));
    ChatScreen *chat = open(nullptr, false);
    // There is no event to wait for, so the chat gets a moment in which it could wrongly turn
    // live.
    QTest::qWait(300);
    QVERIFY(!chat->isLive());
    QCOMPARE(chat->titleBar()->liveLine()->text(), QStringLiteral("conectando…"));
}

void ChatScreenTest::reloadsAfterTheCableComesBack() {
    setHistory(history(1, 3));
    // A cable of the test's own with a 100 ms reconnect delay, so that the break and the return
    // fit in the waits below.
    ChatwootCable cable(m_record.cableUrl(), m_record.pubsubToken, 1, m_record.agentId, 100ms);
    cable.connect();
    QTRY_VERIFY(cable.isConnected());
    ChatScreen *chat = open(&cable);
    // Checked without a wait: the shared cable was connected before the chat opened, so no new
    // event would tell the chat, and it has to take the state as it finds it.
    QVERIFY(chat->isLive());
    QVERIFY(chat->isConnected());
    m_standin->clearRequests();
    QSignalSpy loaded(chat, &ChatScreen::loaded);
    m_standin->cable().abortAll();
    QTRY_VERIFY(!chat->isConnected());
    QCOMPARE(chat->titleBar()->liveLine()->text(), QStringLiteral("conectando…"));
    QVERIFY(loaded.wait(5000));
    QVERIFY(chat->isConnected());
    // Events sent while the connection was down are lost to the chat, so it loads the newest page
    // once on its return, and not more than once.
    QCOMPARE(messageRequests(false), 1);
    // The shared cable is the opener's: closing the chat leaves it running.
    m_window->navigator->pop();
    QVERIFY(!cable.isDisposed());
    cable.dispose();
}

void ChatScreenTest::closingDuringTheFirstLoadChangesNothing() {
    setHistory(history(1, 3));
    RouteOverride slow;
    slow.delayMs = 300;
    m_standin->overrideRoute("GET", m_messagesPath, slow);
    // Built here and not with open, which would wait for the very load that has to be still under
    // way when the chat closes.
    ChatScreen::Inputs inputs;
    inputs.api = m_api.get();
    inputs.server = m_record;
    inputs.accountId = 1;
    inputs.conversationId = m_conversationId;
    m_window->navigator->push(new ChatScreen(inputs));
    // The answer takes 300 ms: after 50 ms the chat closes with its request on the way, and the
    // 500 ms that follow let the answer arrive for a screen that is gone.
    QTest::qWait(50);
    m_window->navigator->pop();
    QTest::qWait(500);
    QCOMPARE(m_window->navigator->depth(), 1);
}

void ChatScreenTest::copiesTheWholeBody() {
    QJsonObject picture = message(2, QString());
    picture["attachments"] =
        QJsonArray{QJsonObject{{"file_type", "file"}, {"data_url", "http://127.0.0.1:9/a.pdf"}}};
    setHistory(
        {message(1, QStringLiteral("  com espaços *e negrito* [@Bruno](mention://user/3/Bruno)")),
         picture});
    ChatScreen *chat = open();
    ChatTimelineView *view = chat->timeline();
    // A file alone offers to be opened or saved, and nothing to copy.
    const QModelIndex attachmentOnly = chat->model()->index(1, 0);
    QTest::mouseClick(view->viewport(), Qt::RightButton, {},
                      view->visualRect(attachmentOnly).center());
    QTRY_VERIFY(qobject_cast<MessageActionsSheet *>(m_window->navigator->top()));
    QStringList offered;
    for (const SheetMenuRow *row : m_window->navigator->top()->findChildren<SheetMenuRow *>())
        offered << row->text();
    QCOMPARE(offered, QStringList({"Abrir a.pdf", "Salvar a.pdf como…"}));
    // The label with the text to copy is left out as well, as there is no text.
    QVERIFY(!m_window->navigator->top()->findChild<LineClampLabel *>());
    m_window->navigator->pop();
    QTRY_COMPARE(m_window->navigator->top(), chat);

    const QModelIndex text = chat->model()->index(0, 0);
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, view->visualRect(text).center());
    QTRY_VERIFY(qobject_cast<MessageActionsSheet *>(m_window->navigator->top()));
    // The first row of the sheet is the one that copies, which the clipboard and the toast
    // confirm.
    auto *row = m_window->navigator->top()->findChild<SheetMenuRow *>();
    QVERIFY(row);
    row->click();
    QTRY_COMPARE(m_window->navigator->top(), chat);
    // The marks stay for pasting into another reply; a mention reads as the name.
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("  com espaços *e negrito* @Bruno"));
    QTRY_VERIFY(SheetProbe::shownToast(m_window->window));
    QCOMPARE(SheetProbe::shownToast(m_window->window)->text(), QStringLiteral("Mensagem copiada"));
}

void ChatScreenTest::audioPlayersLiveOnlyWhileTheirRowsShow() {
    QList<QJsonObject> list = history(1, 30, 3);
    for (qint64 id : {29, 30}) {
        // A reference into the list, so the changes reach the history; the id is one more than the
        // index, so 29 and 30 are at 28 and 29.
        QJsonObject &voice = list[int(id - 1)];
        voice["content"] = QString();
        voice["attachments"] = QJsonArray{
            QJsonObject{{"file_type", "audio"},
                        {"data_url", QStringLiteral("http://127.0.0.1:9/%1.m4a").arg(id)}}};
    }
    // Every recording of a message gets a player of its own.
    list[29]["attachments"] =
        QJsonArray{list[29]["attachments"].toArray().first(),
                   QJsonObject{{"file_type", "audio"}, {"data_url", "http://127.0.0.1:9/30b.m4a"}}};
    setHistory(list);
    ChatScreen *chat = open();
    ChatTimelineView *view = chat->timeline();
    // One recording in message 29 and two in 30 make three players.
    QTRY_COMPARE(view->players().size(), 3);
    QStringList urls;
    for (const AudioMessagePlayer *player : view->players())
        urls << player->url().toString();
    urls.sort();
    QCOMPARE(urls, QStringList({"http://127.0.0.1:9/29.m4a", "http://127.0.0.1:9/30.m4a",
                                "http://127.0.0.1:9/30b.m4a"}));
    // A set drops equal values, so three entries mean that no two players lie on top of each
    // other.
    QSet<int> tops;
    for (const AudioMessagePlayer *player : view->players())
        tops.insert(player->geometry().top());
    QCOMPARE(tops.size(), 3);
    view->setOffset(view->maxOffset());
    // At the oldest end both rows are far out of view. None of the players was started, so all of
    // them go, and scrolling back makes new ones.
    QTRY_COMPARE(view->players().size(), 0);
    view->setOffset(0);
    QTRY_COMPARE(view->players().size(), 3);
}

void ChatScreenTest::snoozeFromTheMenuClosesTheChat() {
    setHistory(history(1, 3));
    ChatScreen *chat = open();
    // The empty screen pushed in init and the chat on top of it.
    QCOMPARE(m_window->navigator->depth(), 2);
    // Emits the title bar's signal directly in place of opening the menu, which would wait for a
    // click.
    emit chat->titleBar()->menuChosen(QStringLiteral("snooze"));
    QTRY_VERIFY(m_window->navigator->top() != chat);
    QWidget *sheet = m_window->navigator->top();
    QList<QAbstractButton *> rows = SheetProbe::topToBottom<QAbstractButton>(sheet);
    QVERIFY(!rows.isEmpty());
    rows.first()->click();
    // Back to one screen: the sheet and the chat are both gone, since a snoozed conversation
    // leaves the agent's hands for now.
    QTRY_COMPARE(m_window->navigator->depth(), 1);
    bool snoozed = false;
    for (const RecordedRequest &request : m_standin->requests())
        snoozed |= request.method == "POST" && request.path.endsWith("/toggle_status") &&
                   request.body.contains("snoozed");
    QVERIFY(snoozed);
}

void ChatScreenTest::sentMessagesArriveLiveOrByReload_data() {
    QTest::addColumn<bool>("withToken");
    QTest::addColumn<int>("reloads");
    QTest::newRow("live: the event brings it") << true << 0;
    QTest::newRow("no live events: reloaded") << false << 1;
}

// The agent's own message appears either way, and a reload happens only without live events.
void ChatScreenTest::sentMessagesArriveLiveOrByReload() {
    QFETCH(bool, withToken);
    QFETCH(int, reloads);
    setHistory(history(1, 3));
    ChatScreen *chat = open(nullptr, withToken);
    // Without a token there will be no connection to wait for, and waiting would fail that row.
    if (withToken)
        QTRY_VERIFY(chat->isConnected());
    m_standin->clearRequests();
    chat->composer()->field()->setPlainText(QStringLiteral("Posso ajudar?"));
    QTest::keyClick(chat->composer()->field(), Qt::Key_Return);
    QTRY_VERIFY(!chat->messages().isEmpty() &&
                chat->messages().constLast().body == QLatin1String("Posso ajudar?"));
    QTRY_VERIFY(!chat->composer()->isSending());
    // With live events the message arrives on its own and the newest page is not asked for;
    // without them exactly one reload fetches it.
    QCOMPARE(messageRequests(false), reloads);
    QVERIFY(chat->composer()->field()->toPlainText().isEmpty());
}

void ChatScreenTest::contactAndFieldsOpenFromTheChat() {
    setHistory(history(1, 2));
    ChatScreen *chat = open();
    emit chat->titleBar()->contactClicked();
    // Compared by class name, which needs no header of the screen that opens.
    QTRY_COMPARE(QString::fromLatin1(m_window->navigator->top()->metaObject()->className()),
                 QStringLiteral("ContactScreen"));
    m_window->navigator->pop();
    QTRY_COMPARE(m_window->navigator->top(), chat);
    emit chat->titleBar()->menuChosen(QStringLiteral("conv_fields"));
    QTRY_COMPARE(QString::fromLatin1(m_window->navigator->top()->metaObject()->className()),
                 QStringLiteral("ConversationFieldsScreen"));
    m_window->navigator->pop();
    QTRY_COMPARE(m_window->navigator->top(), chat);

    // A conversation without a contact has none to open.
    m_window->navigator->pop();
    // contactId, along with the other inputs not set here, keeps its default, which is how a
    // conversation without a contact is opened.
    ChatScreen::Inputs noContact;
    noContact.api = m_api.get();
    noContact.conversationId = m_conversationId;
    auto *another = new ChatScreen(noContact);
    m_window->navigator->push(another);
    emit another->titleBar()->menuChosen(QStringLiteral("contact"));
    QTest::qWait(100);
    QCOMPARE(m_window->navigator->top(), another);
}

void ChatScreenTest::theNewestTimelineWins_data() {
    QTest::addColumn<bool>("olderPageDuringReload");
    QTest::newRow("an older page lands after a reload") << true;
    QTest::newRow("a live message arrives during a reload") << false;
}

// Whatever order the answers land in, the timeline ends as one run of consecutive messages
// up to the newest: no hole above a reload, no live message wiped by it.
void ChatScreenTest::theNewestTimelineWins() {
    QFETCH(bool, olderPageDuringReload);
    // Pages of 20 make the steps easy to follow: 81 to 100 at opening, then 61 to 80, then 41 to
    // 60.
    setHistory(history(1, 100, 3));
    ChatScreen *chat = open();
    QTRY_VERIFY(chat->isConnected());
    RouteOverride slow;
    slow.delayMs = 700;
    QSignalSpy older(chat, &ChatScreen::olderLoaded);
    QSignalSpy loaded(chat, &ChatScreen::loaded);
    qint64 newest = 100;
    if (olderPageDuringReload) {
        chat->timeline()->setOffset(chat->timeline()->maxOffset());
        QVERIFY(older.wait(5000)); // 61–100 shown
        m_standin->overrideRoute("GET", m_messagesPath, slow);
        QTest::qWait(50);
        chat->timeline()->setOffset(chat->timeline()->maxOffset());
        QTRY_COMPARE(messageRequests(true), 2); // 41–60 on its way
        // The delay is lifted once the older request is on its way, so the reload overtakes it. If
        // the reload leaves 81 to 100 and the late 41 to 60 were put above, 61 to 80 would be a
        // hole.
        m_standin->clearOverrides();
        chat->_load();
        QVERIFY(loaded.wait(5000));
        QVERIFY(older.wait(5000));
    } else {
        m_standin->overrideRoute("GET", m_messagesPath, slow);
        chat->_load();
        QJsonObject live = message(101, QStringLiteral("chegou agora"));
        live["conversation_id"] = m_conversationId;
        broadcast(QStringLiteral("message.created"), live);
        // Message 101 has to show while the slowed reload is still running; the reload's answer
        // then must not take it away again.
        QTRY_COMPARE(idsOf(chat->messages()).last(), 101);
        QVERIFY(loaded.wait(5000));
        newest = 101;
    }
    const QList<qint64> ids = idsOf(chat->messages());
    QCOMPARE(ids.last(), newest);
    // Each id must be one more than the one before, so a hole, a duplicate and a wrong order all
    // fail here.
    for (int i = 1; i < ids.size(); ++i)
        QCOMPARE(ids[i], ids[i - 1] + 1);
}

// Up and Down move through the rows from the newest one shown; Enter offers the row's text, with
// its lines, as a long press does.
void ChatScreenTest::keysMoveAndEnterOpensTheCopySheet() {
    setHistory({message(1, QStringLiteral("primeira")), message(2, QStringLiteral("segunda")),
                message(3, QStringLiteral("Linha 1\nLinha 2\nLinha 3"))});
    ChatScreen *chat = open();
    ChatTimelineView *view = chat->timeline();
    view->setFocus();
    // Gives a null text while no sheet is on top, so the polling checks simply go on until it
    // opens.
    const auto offered = [this] {
        auto *sheet = qobject_cast<MessageActionsSheet *>(m_window->navigator->top());
        return sheet ? sheet->findChild<LineClampLabel *>(QStringLiteral("copiedText"))->text()
                     : QString();
    };

    QTest::keyClick(view, Qt::Key_Down);
    // With no row chosen yet, the first arrow key lands on the newest row and does not step past
    // it.
    QCOMPARE(view->currentIndex().row(), 2);
    QTest::keyClick(view, Qt::Key_Return);
    QTRY_COMPARE(offered(), QStringLiteral("Linha 1\nLinha 2\nLinha 3"));
    m_window->navigator->pop();
    QTRY_COMPARE(m_window->navigator->top(), chat);

    QTest::keyClick(view, Qt::Key_Up);
    QTest::keyClick(view, Qt::Key_Up);
    QCOMPARE(view->currentIndex().row(), 0);
    // The menu key's position is the middle of the viewport, yet row 0 is expected: for the
    // keyboard it is the current row that counts, not what lies under that point.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, view->viewport()->rect().center(),
                              view->viewport()->mapToGlobal(view->viewport()->rect().center()));
    QCoreApplication::sendEvent(view, &menuKey);
    QTRY_COMPARE(offered(), QStringLiteral("primeira"));
}

// Messages the signed-in agent sent speak as "Você"; another agent's and the bot's by name.
void ChatScreenTest::otherWritersAreNamed() {
    QJsonObject mine = message(1, QStringLiteral("minha"), 1);
    mine["sender"] = QJsonObject{{"id", m_record.agentId}, {"name", "Eu"}, {"type", "user"}};
    QJsonObject colleague = message(2, QStringLiteral("da Ana"), 1);
    colleague["sender"] =
        QJsonObject{{"id", m_record.agentId + 1}, {"name", "Ana"}, {"type", "user"}};
    QJsonObject bot = message(3, QStringLiteral("do robô"), 1);
    // The bot has the id 1, which an agent could have too, so the type has to be looked at along
    // with the id.
    bot["sender"] = QJsonObject{{"id", 1}, {"name", "Robô"}, {"type", "agent_bot"}};
    setHistory({mine, colleague, bot});
    ChatScreen *chat = open();
    QStringList spoken;
    // The spoken text starts with the writer and the message, parted by a comma; section keeps
    // these two parts and drops what follows.
    for (int row = 0; row < 3; ++row)
        spoken << chat->model()
                      ->index(row, 0)
                      .data(Qt::AccessibleTextRole)
                      .toString()
                      .section(u',', 0, 1);
    QCOMPARE(spoken, QStringList({"Você, minha", "Ana, da Ana", "Robô, do robô"}));
}

// A voice message the agent started keeps its player through a small scroll and loses it only
// beyond a screen away.
void ChatScreenTest::aStartedVoiceSurvivesASmallScroll() {
    QList<QJsonObject> list = history(1, 30, 3);
    list[29]["content"] = QString();
    // A recording the server really has, as the player must get as far as playing.
    list[29]["attachments"] = QJsonArray{QJsonObject{
        {"file_type", "audio"}, {"data_url", m_standin->data().mediaUrl("audio-30.wav")}}};
    setHistory(list);
    ChatScreen *chat = open();
    ChatTimelineView *view = chat->timeline();
    QTRY_COMPARE(view->players().size(), 1);
    // Guarded, as the view deletes its players: the pointer turns null by itself and can be
    // checked at the end.
    const QPointer<AudioMessagePlayer> player = view->players().constFirst();
    // A system that cannot decode the file stops the player on its own (Wine does).
    QSignalSpy undecodable(player.data(), &AudioMessagePlayer::failed);
    QTest::mouseClick(player->playButton(), Qt::LeftButton);
    QTRY_COMPARE(player->state(), AudioMessagePlayer::State::Playing);
    // Pausing keeps the player as a started one and stops the recording from ending by itself
    // during the scroll.
    QTest::mouseClick(player->playButton(), Qt::LeftButton);
    QTRY_COMPARE(player->state(), AudioMessagePlayer::State::Paused);

    const QModelIndex voice = chat->model()->index(chat->model()->rowCount() - 1, 0);
    // Puts the row's top one pixel below the viewport. With a viewport 800 high and the row's top
    // at 700 the offset is 101, which moves the top to 801.
    view->setOffset(view->viewport()->height() - view->visualRect(voice).top() + 1);
    QTRY_VERIFY(view->visualRect(voice).top() >= view->viewport()->height());
    // Lets the view take note of the scroll and drop players, if it wants to, before the player is
    // looked for.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    if (!undecodable.isEmpty())
        QSKIP("This system cannot play the voice message, so it is not kept as a started one.");
    QVERIFY(player);
    QCOMPARE(view->players(), QList<AudioMessagePlayer *>{player.data()});

    view->setOffset(view->maxOffset());
    QTRY_VERIFY(!player);
}

// A click on a picture opens it in a window of its own, fitted, zoomable and saved as the
// server's bytes; a click on a file chip downloads it into the Downloads folder, never over
// another file, and hands it to the system. No download carries the token or leaves a part.
void ChatScreenTest::picturesOpenInAViewerAndFilesDownload() {
    const QString media = m_standin->baseUrl() + QStringLiteral("/media/");
    QJsonObject withFiles = message(1, QStringLiteral("segue"));
    withFiles["attachments"] =
        QJsonArray{QJsonObject{{"file_type", "image"},
                               {"data_url", media + "comprovante-3.png"},
                               {"width", 240},
                               {"height", 420}},
                   QJsonObject{{"file_type", "file"}, {"data_url", media + "contrato.pdf"}}};
    setHistory({withFiles});
    QTemporaryDir downloads;
    // One object shared by the whole app: the folder, the chooser and the handler set here would
    // stay for the later tests, so the guard below takes them back, also when a check fails.
    AttachmentDownloads *files = AttachmentDownloads::shared();
    files->setFolder(downloads.path());
    QString suggested;
    // The chooser stands in for the file dialog and refers to local variables. The guard is
    // declared after them, so it runs before they are gone.
    files->setPathChooser([&](QWidget *, const QString &offered) {
        suggested = offered;
        return downloads.filePath(QStringLiteral("escolhido.png"));
    });
    SystemOpener system;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &system, "open");
    const auto restore = qScopeGuard([files] {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        files->setFolder({});
        files->setPathChooser({});
    });

    ChatScreen *chat = open();
    ChatTimelineView *view = chat->timeline();
    const QList<QRect> boxes = attachmentBoxes(view, chat->model()->index(0, 0));
    QCOMPARE(boxes.size(), 2);

    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, boxes.at(0).center());
    PictureViewer *viewer = nullptr;
    QTRY_VERIFY((viewer = m_window->window->findChild<PictureViewer *>()) && viewer->isLoaded());
    QVERIFY(viewer->isWindow());
    QVERIFY(viewer->isFitted());
    const qreal fitted = viewer->zoom();
    // Fitting makes a picture smaller when needed, but not larger than its real size.
    QVERIFY(fitted > 0 && fitted <= 1);
    viewer->zoomIn();
    // One step in is a factor of 1.25; the comparison is a fuzzy one because the fitted zoom need
    // not be an exact fraction.
    QVERIFY(qFuzzyCompare(viewer->zoom(), fitted * 1.25));
    viewer->showRealSize();
    QCOMPARE(viewer->zoom(), 1.0);
    viewer->fitToWindow();
    QCOMPARE(viewer->zoom(), fitted);
    // Asking again brings the same window forward.
    QCOMPARE(PictureViewer::open(QUrl(media + "comprovante-3.png"), {}, {}, chat), viewer);
    viewer->saveAs();
    // The name offered is the last part of the picture's address, inside the folder set for
    // downloads.
    QCOMPARE(suggested, downloads.filePath(QStringLiteral("comprovante-3.png")));
    const QByteArray picture = StandinMedia::bytes(QStringLiteral("comprovante-3.png"));
    QTRY_COMPARE(fileBytes(downloads.filePath(QStringLiteral("escolhido.png"))), picture);
    viewer->close();

    const QByteArray contract = StandinMedia::bytes(QStringLiteral("contrato.pdf"));
    // The same chip is clicked twice. The first download takes the plain name; the second finds it
    // taken and gets "(1)", so neither is lost.
    for (const QString &name :
         {QStringLiteral("contrato.pdf"), QStringLiteral("contrato (1).pdf")}) {
        const qsizetype before = system.opened.size();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, boxes.at(1).center());
        QTRY_COMPARE(system.opened.size(), before + 1);
        QCOMPARE(system.opened.last().toLocalFile(), downloads.filePath(name));
        QCOMPARE(fileBytes(downloads.filePath(name)), contract);
    }
    // Wine keeps a file's Zone.Identifier stream as a file beside it; Windows lists no stream.
    QStringList saved = QDir(downloads.path()).entryList(QDir::Files | QDir::Hidden);
    saved.removeIf([](const QString &name) { return name.endsWith(u":Zone.Identifier"); });
    // The picture saved by choice and the two contracts; a part left over from a download would
    // make it four.
    QCOMPARE(saved.size(), 3);
    for (const RecordedRequest &request : m_standin->requests()) {
        if (!request.path.startsWith(QLatin1String("/media/")))
            continue;
        // Media are asked for by plain address, so none of the headers that could carry the
        // agent's sign-in may go along.
        for (const char *header : {"api_access_token", "authorization", "cookie"})
            QVERIFY2(request.header(header).isEmpty(), header);
    }
}

// A program a customer sends, dressed as an invoice, is saved but never handed to the system;
// the agent is told so and can go to its folder. The file is marked as coming from the chat
// server, and the message's options offer to save it, never to open it.
void ChatScreenTest::aProgramIsSavedButNeverOpened() {
    const QString address = m_standin->baseUrl() + QStringLiteral("/media/boleto.pdf.exe");
    RouteOverride program;
    program.status = 200;
    // The length is given because the bytes contain zeros; without it the text would end at the
    // first of them, after three bytes.
    program.body = QByteArray("MZ\x90\0\3\0\0\0", 8);
    program.contentType = "application/octet-stream";
    m_standin->overrideRoute("GET", QStringLiteral("/media/boleto.pdf.exe"), program);
    QJsonObject withProgram = message(1, QStringLiteral("segue o boleto"));
    withProgram["attachments"] =
        QJsonArray{QJsonObject{{"file_type", "file"}, {"data_url", address}}};
    setHistory({withProgram});
    QTemporaryDir downloads;
    AttachmentDownloads *files = AttachmentDownloads::shared();
    files->setFolder(downloads.path());
    // Takes the place of the system's marker, so that the call can be checked on every platform;
    // the guard below puts the system's one back.
    auto marker = std::make_shared<RecordingMarker>();
    files->setMarker(marker);
    SystemOpener system;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &system, "open");
    const auto restore = qScopeGuard([files] {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        files->setFolder({});
        files->setMarker(FileDownload::systemMarker());
    });

    ChatScreen *chat = open();
    // Another window is the current one, as the main window is for a chat in its own window:
    // what the download has to say is said where the agent asked for it.
    NavigatorWindow elsewhere;
    // Declared after `elsewhere`, so it runs first: the test's own window is current again before
    // the other one is destroyed.
    const auto restoreCurrent = qScopeGuard([this] { Navigator::setCurrent(m_window->navigator); });
    ChatTimelineView *view = chat->timeline();
    const QModelIndex row = chat->model()->index(0, 0);
    const QList<QRect> boxes = attachmentBoxes(view, row);
    QCOMPARE(boxes.size(), 1);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, boxes.first().center());

    const QString saved = downloads.filePath(QStringLiteral("boleto.pdf.exe"));
    Toast *toast = nullptr;
    QTRY_VERIFY((toast = m_window->window->findChild<Toast *>()) &&
                toast->text() == QStringLiteral("Arquivo executável: salvo, não aberto"));
    QVERIFY(!elsewhere.window->findChild<Toast *>());
    QCOMPARE(fileBytes(saved), program.body);
    // The toast is already up at this point, so the download has ended and nothing was opened by
    // it.
    QVERIFY(system.opened.isEmpty());
    QVERIFY(toast->action());
    QCOMPARE(toast->action()->text(), QStringLiteral("Mostrar na pasta"));
    QTest::mouseClick(toast->action(), Qt::LeftButton);
    // The button opens the folder and not the file, so the folder is all that reached the system.
    QCOMPARE(system.opened, QList<QUrl>{QUrl::fromLocalFile(downloads.path())});
    QCOMPARE(marker->marks.size(), 1);
    QCOMPARE(marker->marks.first(),
             std::make_tuple(saved, QUrl(address), QUrl(m_record.baseUrl())));

    // The options are taken from the message itself, without opening a sheet; for other files the
    // first entry would be one that opens them.
    QStringList offered;
    for (const auto &[action, label] : MessageActionsSheet::actionsOf(
             row.data(ChatTimelineModel::MessageRole).value<ChatMessage>()))
        offered << label;
    QCOMPARE(offered, QStringList({QStringLiteral("Copiar mensagem"),
                                   QStringLiteral("Salvar boleto.pdf.exe"),
                                   QStringLiteral("Salvar boleto.pdf.exe como…")}));
}

// A screen reader reads each message and can open its options, as Enter does; the chat's
// actions are a real menu whose entries it lists and presses.
void ChatScreenTest::screenReadersReachTheRowsAndTheMenu() {
    setHistory({message(1, QStringLiteral("primeira")),
                message(2, QStringLiteral("Linha 1\nLinha 2"), 1)});
    ChatScreen *chat = open();
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(chat->timeline());
    QVERIFY(list);
    QCOMPARE(list->role(), QAccessible::List);
    QCOMPARE(list->childCount(), 2);
    QAccessibleInterface *row = list->child(1);
    QCOMPARE(row->role(), QAccessible::ListItem);
    // The name read aloud is the same text the model gives, so a row has one wording for all
    // readers, with every line of the message.
    QCOMPARE(row->text(QAccessible::Name),
             chat->model()->index(1, 0).data(Qt::AccessibleTextRole).toString());
    QVERIFY(row->text(QAccessible::Name).contains(QStringLiteral("Linha 2")));
    // Row and index have to lead to each other, and asking for the same child twice has to give
    // the same object, as a screen reader keeps hold of it.
    QCOMPARE(list->indexOfChild(row), 1);
    QCOMPARE(list->child(1), row);
    QVERIFY(row->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::showMenuAction()));
    row->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    QTRY_VERIFY(qobject_cast<MessageActionsSheet *>(m_window->navigator->top()));
    m_window->navigator->pop();
    QTRY_COMPARE(m_window->navigator->top(), chat);

    QAccessibleInterface *menu = QAccessible::queryAccessibleInterface(chat->titleBar()->menu());
    QVERIFY(menu);
    QCOMPARE(menu->role(), QAccessible::PopupMenu);
    const auto entries = ChatTitleBar::menuEntries();
    // One child for each entry and in the same order, so that the names can be compared by
    // position.
    QCOMPARE(menu->childCount(), int(entries.size()));
    for (int i = 0; i < menu->childCount(); ++i) {
        QCOMPARE(menu->child(i)->text(QAccessible::Name), entries.at(i).second);
        QVERIFY(menu->child(i)->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::pressAction()));
    }
}

// What the agent typed is on disk, for the agent alone, shortly after the last key: an app
// killed then brings it back in the same conversation. Sending forgets it; so does removing
// the server.
void ChatScreenTest::aDraftSurvivesAKilledApp() {
    const QString typed = QStringLiteral("Bom dia! Segue o código:\nABC-123");
    // The test starts its own program a second time. The variable is set just for that child, and
    // its value is the folder where the draft has to go.
    const QByteArray childFolder = qgetenv("RUV_TEST_DRAFT_CHILD");
    if (!childFolder.isEmpty()) {
        // The app that gets killed: it types, waits for the draft to be written, says so.
        DraftStore::setFolder(QString::fromLocal8Bit(childFolder));
        ChatScreen *chat = open();
        chat->composer()->field()->setFocus();
        // The text contains a line break, which as a key press would send the message; so it is
        // inserted as text up to the last three characters, and "123" is typed as real keys.
        chat->composer()->field()->insertPlainText(typed.left(typed.size() - 3));
        QTest::keyClicks(chat->composer()->field(), QStringLiteral("123"));
        // A draft belongs to a server, an account and a conversation. The other process finds it
        // just because its own record and conversation give the same key.
        const DraftStore::Key key{m_record.id, 1, m_conversationId};
        QTRY_COMPARE_WITH_TIMEOUT(DraftStore::load(key).text, typed, 3000);
        std::fputs("draft-written\n", stdout);
        // Output to a pipe is buffered; without the flush the parent would wait for a line that is
        // still in the child's memory.
        std::fflush(stdout);
        // Stays alive to be killed; the limit ends a child whose parent is gone.
        QTest::qWait(60'000);
        return;
    }

    QTemporaryDir folder;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("RUV_TEST_DRAFT_CHILD"), folder.path());
    // The child needs no display and must not take the focus from the windows of the parent.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    // Given the name of a test function, Qt Test runs that one alone, so the child does not go
    // through the other tests.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("aDraftSurvivesAKilledApp")});
    QVERIFY(child.waitForStarted());
    QByteArray output;
    // The output is collected over the tries, as the line can arrive in pieces or after the test
    // program's own messages.
    QTRY_VERIFY_WITH_TIMEOUT((output += child.readAllStandardOutput()).contains("draft-written"),
                             20'000);
    // Ends the process at once, with no chance to save on the way out: what is found now was
    // written while it was still running.
    child.kill();
    QVERIFY(child.waitForFinished());

    DraftStore::setFolder(folder.path());
    QStringList files;
    for (QDirIterator it(folder.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        files << it.next();
    // Exactly one file: no temporary one is left beside the draft.
    QCOMPARE(files.size(), 1);
#ifndef Q_OS_WIN // there the profile folder's access list keeps it to its user
    // Masks out the owner's rights and expects nothing to remain, so neither the group nor others
    // may read or write the draft.
    QCOMPARE(QFile::permissions(files.first()) &
                 (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());
#endif

    ChatScreen *chat = open();
    QCOMPARE(chat->composer()->text(), typed);
    // The spy is ready before the send starts, so its end cannot be missed; the draft's file must
    // be gone once the send has finished.
    QSignalSpy finished(chat->composer(), &ChatComposer::sendFinished);
    chat->composer()->_sendText();
    QVERIFY(finished.wait());
    QVERIFY(!QFile::exists(files.first()));
    m_window->navigator->pop();
    QTRY_COMPARE(m_window->navigator->depth(), 1);

    // Another conversation's draft goes with its server.
    const DraftStore::Key other{m_record.id, 1, m_conversationId + 1};
    QVERIFY(DraftStore::save(other, {QStringLiteral("outro")}));
    // The server is stored first so that there is one to remove; its removal has to take the
    // drafts of all its conversations along, even of one that was not opened here.
    TestAwait::await(Storage::upsertServer(m_record));
    TestAwait::await(Storage::removeServer(m_record.id));
    QCOMPARE(DraftStore::load(other).text, QString());
}

QTEST_MAIN(ChatScreenTest)
#include "tst_chat_screen.moc"
