#include "common/await_task.h"
#include "conversations_opener.h"
#include "platform/memory_preferences.h"
#include "platform/memory_secure_store.h"
#include "platform/notifier.h"
#include "screens/chat/chat_screen.h"
#include "screens/conversations/conversation_tab.h"
#include "screens/conversations/conversations_app_bar.h"
#include "screens/conversations/conversations_drawer.h"
#include "screens/conversations/conversations_screen.h"
#include "screens/conversations/drawer_accounts.h"
#include "screens/conversations/drawer_entry_button.h"
#include "screens/conversations/empty_tab.h"
#include "screens/conversations/fila_bar.h"
#include "screens/conversations/selection_app_bar.h"
#include "screens/navigator_window.h"
#include "screens/servers/servers_screen.h"
#include "screens/settings/settings_screen.h"
#include "screens/standin_record.h"
#include "services/chatwoot_api.h"
#include "services/chatwoot_cable.h"
#include "services/notifications.h"
#include "services/storage.h"
#include "session/background_accounts.h"
#include "session/unread_conversations.h"
#include "sheet_probe.h"
#include "standin_cable.h"
#include "standin_server.h"
#include "ui/chip.h"
#include "ui/load_error_view.h"
#include "ui/refreshable_list.h"
#include "ui/toast.h"
#include "widgets/conversation_list_model.h"
#include "widgets/conversation_list_view.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QJsonArray>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QUrlQuery>

using namespace std::chrono_literals;

namespace {

// Matches the accessible name or the text, so icon buttons and plain ones are found alike. Hidden
// buttons are skipped, and a sheet that is still opening gives null; callers that wait for a sheet
// therefore call this inside QTRY_VERIFY, which repeats the search until the button shows.
QAbstractButton *buttonNamed(QWidget *root, const QString &name) {
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>())
        if (button->isVisible() && (button->accessibleName() == name || button->text() == name))
            return button;
    return nullptr;
}

} // namespace

// Qt Test runs each private slot as a test, with init() before and cleanup() after it, and again
// for each row of a test that has a _data slot. The private helpers work on the members that
// init() has just rebuilt.
class ConversationsScreenTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void bindMakesItsRequestsAndGoesLive();
    void hiddenTabsWaitForTheShownTabsFirstPage();
    void aBurstOfEventsGivesOneReload();
    void changesShownInTheRowsAreReadAgain_data();
    void changesShownInTheRowsAreReadAgain();
    void notifiesOnlyNewIncomingPublicMessages_data();
    void notifiesOnlyNewIncomingPublicMessages();
    void statusFilterEmptiesTheTabsTeamFilterKeepsThem();
    void searchesNameAndPhoneWithoutRequests();
    void aFailedTabKeepsItsRows();
    void selectionAndABulkRunWithAFailure();
    void drawerEntriesAndSettings();
    void drawerSectionsOpenAndReloadOnReturn_data();
    void drawerSectionsOpenAndReloadOnReturn();
    void accountSwitchRebindsAndDropsTheOldCable();
    void availabilityRevertsWhenTheServerRefuses();
    void availabilityTakenWithNoContentStays();
    void aRevokedTokenSaysWhereToEnterANewOne();
    void anUnknownAvailabilityShowsNoState();
    void reloadsOnceAfterTheCableComesBack();
    void opensChatsFromARowAndFromANotification();
    void everyAccountNotifiesOnOneSocketAndItsClickOpensIt();
    void theBellListsTheServersNotificationsAndMarksThemRead();
    void theUnreadCountFollowsReadsAndNewMessages();
    void aChatOpenedBeforeTheCableSharesIt();
    void accountSwitchEndsWhatWasInFlight();
    void theNewestFilterWins_data();
    void theNewestFilterWins();

private:
    // Tests read rows and the request log straight after this returns, so they count on the first
    // load being over by then. The live cable is a separate matter: tests that broadcast wait for
    // isLive() themselves.
    ConversationsScreen *open(qint64 accountId = 1);
    QList<RecordedRequest> conversationListRequests() const;
    void broadcast(const QString &event, const QJsonObject &data);

    std::unique_ptr<StandinServer> m_standin;
    std::shared_ptr<MemoryPreferences> m_preferences;
    // Shared with Notifications, so a test can read what was shown and emit activated as if the
    // agent had clicked.
    std::shared_ptr<RecordingNotifier> m_notifier;
    std::unique_ptr<NavigatorWindow> m_window;
    // The copy handed to each screen. A test that changes it must also store it again with
    // upsertServer, as the one that adds account 99 does, or storage and screen would disagree
    // about the accounts.
    ServerConfig m_record;
};

// The order matters: the server listens before a record is made from it, and the in-memory
// backends are in place before the record is stored, or it would go to whatever backend was set
// before. Clearing the log comes last, so that a test starts from an empty one.
void ConversationsScreenTest::init() {
    m_standin = std::make_unique<StandinServer>();
    QVERIFY(m_standin->listen());
    m_preferences = std::make_shared<MemoryPreferences>();
    Storage::useBackends(std::make_shared<MemorySecureStore>(), m_preferences);
    m_notifier = std::make_shared<RecordingNotifier>();
    Notifications::useNotifier(m_notifier);

    m_record = standinRecord(*m_standin);
    TestAwait::await(Storage::upsertServer(m_record));
    m_window = std::make_unique<NavigatorWindow>();
    m_standin->clearRequests();
}

// Takes things down from the user inward: the window goes first, while the storage, notifier and
// server that its screens use still exist, and the server goes last, after nothing on screen can
// ask it for anything.
void ConversationsScreenTest::cleanup() {
    m_window.reset();
    Notifications::resetNotifier();
    Storage::resetBackends();
    m_standin.reset();
}

ConversationsScreen *ConversationsScreenTest::open(qint64 accountId) {
    ChatAccount account;
    // An id that the record does not hold leaves the account default-made instead of failing here,
    // so pass one of the record's own ids.
    for (const ChatAccount &candidate : std::as_const(m_record.accounts))
        if (candidate.id == accountId)
            account = candidate;
    // Short delays keep the waits of the tests short. The 300 ms interval also sets the margins
    // elsewhere: a burst of ten events 20 ms apart ends after about 200 ms, before a reading is
    // due, and a pause of 500 ms is long enough for a second reading to show itself.
    ConversationsScreen::Tuning tuning;
    tuning.reconnectDelay = 100ms;
    tuning.reconcileInterval = 300ms;
    return openConversations(m_window->navigator, m_record, account, tuning);
}

// Finds page reads by the end of the path. The query is kept apart from the path, so filters do
// not disturb the match, while "/conversations/meta" (the counts) and
// "/conversations/5/toggle_status" fall outside it. The account is not checked; a test that cares
// looks at the path itself.
QList<RecordedRequest> ConversationsScreenTest::conversationListRequests() const {
    QList<RecordedRequest> found;
    for (const RecordedRequest &request : m_standin->requests())
        if (request.method == "GET" && request.path.endsWith(QLatin1String("/conversations")))
            found.append(request);
    return found;
}

void ConversationsScreenTest::broadcast(const QString &event, const QJsonObject &data) {
    QJsonObject withAccount = data;
    withAccount.insert(QStringLiteral("account_id"), 1);
    m_standin->cable().broadcast(event, withAccount);
}

void ConversationsScreenTest::bindMakesItsRequestsAndGoesLive() {
    ConversationsScreen *screen = open();
    // Opening the screen also stores it as the last one used: the pair is the server's id and the
    // account's id.
    QCOMPARE(TestAwait::await(Storage::getLast()),
             std::make_optional(std::make_pair(QStringLiteral("1"), qint64(1))));

    // Gathers one assignee type for each page request. Sorting them makes the comparison
    // independent of the order of the requests, while a missing or doubled one still fails, since
    // the list would no longer be exactly three entries.
    QStringList tabs;
    for (const RecordedRequest &request : conversationListRequests()) {
        const QUrlQuery query(QString::fromLatin1(request.query));
        QCOMPARE(query.queryItemValue(QStringLiteral("status")), QStringLiteral("open"));
        QVERIFY(!query.hasQueryItem(QStringLiteral("team_id")));
        tabs.append(query.queryItemValue(QStringLiteral("assignee_type")));
    }
    tabs.sort();
    QCOMPARE(tabs, QStringList({"all", "me", "unassigned"}));
    QStringList paths;
    for (const RecordedRequest &request : m_standin->requests())
        paths.append(QString::fromLatin1(request.method) + u' ' + request.path);
    QVERIFY(paths.contains(QStringLiteral("GET /api/v1/accounts/1/inboxes")));
    QVERIFY(paths.contains(QStringLiteral("GET /api/v1/accounts/1/teams")));
    QVERIFY(paths.contains(QStringLiteral("GET /api/v1/profile"))); // the availability
    // The record had a pubsub token: no profile check for it before the loads.
    QCOMPARE(paths.count(QStringLiteral("GET /api/v1/profile")), 1);

    // Going live comes after the loads and on its own time, hence the retry. The subscribe frame
    // shows that the state rests on a subscription the server received, not merely on an open
    // socket.
    QTRY_VERIFY(screen->isLive());
    QCOMPARE(screen->appBar()->liveText(), QStringLiteral("ao vivo"));
    QVERIFY(m_standin->cable().frames().join(u'\n').contains(QLatin1String("subscribe")));
    const QString allTitle = screen->appBar()->tabBar()->tabText(2);
    QVERIFY2(allTitle.startsWith(QLatin1String("TODOS (")) &&
                 allTitle != QLatin1String("TODOS (0)"),
             qPrintable(allTitle));
    QVERIFY(screen->tab(2)->model()->rowCount() > 0);
    QVERIFY(screen->filaBar()->isVisible());
}

// After a bind the tab in view is asked for alone; the two hidden ones once its first page is
// on screen, and the load of all tabs ends after them.
void ConversationsScreenTest::hiddenTabsWaitForTheShownTabsFirstPage() {
    // Made by hand instead of with open(), because the handler below has to be connected before
    // the push starts the loading.
    auto *screen = new ConversationsScreen(m_record, m_record.accounts.constFirst(), {});
    qsizetype askedWhenShown = -1;
    // Notes how many page requests the server had seen when tab 0, the one in view, first reported
    // its load. The -1 marks "not yet", so later loads do not overwrite the number, and it fails
    // the comparison below if the signal never comes. A result of 1 means that the hidden tabs had
    // not asked yet.
    connect(screen, &ConversationsScreen::tabLoaded, screen, [&](int tab) {
        if (tab == 0 && askedWhenShown < 0)
            askedWhenShown = conversationListRequests().size();
    });
    QSignalSpy loaded(screen, &ConversationsScreen::allLoaded);
    m_window->navigator->push(screen);
    QVERIFY(loaded.wait(10000));
    QCOMPARE(askedWhenShown, 1);
    // Three in the end: the shown tab's request and one for each hidden tab.
    QCOMPARE(conversationListRequests().size(), 3);
    QVERIFY(screen->tab(1)->model()->rowCount() > 0);
    QVERIFY(screen->tab(2)->model()->rowCount() > 0);
}

// Events change the rows with no request; a burst is followed by one reading, however long it
// lasts: of the counts, and of the pages (of the tab that holds the other two) only when the
// counts differ from the tabs'.
void ConversationsScreenTest::aBurstOfEventsGivesOneReload() {
    ConversationsScreen *screen = open();
    QTRY_VERIFY(screen->isLive());
    StandinAccount &account = *m_standin->data().account(1);
    const QJsonObject first = account.conversations.first();
    // The row exactly as the server holds it, in the form the cable sends. Pushing it changes
    // nothing, so the counts of the server and of the tabs still agree after the burst.
    const QJsonObject asPushed = m_standin->data().cableConversation(account, first);
    m_standin->clearRequests();
    QSignalSpy reconciled(screen, &ConversationsScreen::reconciled);
    // Ten events 20 ms apart take about 200 ms, which stays under the 300 ms interval, so the
    // check after the loop falls before any reading of the list.
    for (int i = 0; i < 10; ++i) {
        broadcast(QStringLiteral("conversation.updated"), asPushed);
        QTest::qWait(20);
    }
    QCOMPARE(conversationListRequests().size(), 0);
    // A typing event is no reason to read the list.
    broadcast(QStringLiteral("conversation.typing_on"), {{QStringLiteral("id"), 1}});
    QVERIFY(reconciled.wait(3000));
    // Waits past another interval: a second reading caused by the same burst would be counted by
    // the comparison that follows.
    QTest::qWait(500);
    QCOMPARE(reconciled.size(), 1);
    // Counts the light requests, those for the numbers alone, apart from the page reads that
    // conversationListRequests() finds. The log is not cleared again in this test, so the number
    // grows: 1 after the burst, 2 after the second event.
    const auto countReads = [this] {
        int reads = 0;
        for (const RecordedRequest &request : m_standin->requests())
            reads += request.path.endsWith(QLatin1String("/conversations/meta"));
        return reads;
    };
    // Every event carried its row and the counts agree: nothing more to read.
    QCOMPARE(countReads(), 1);
    QCOMPARE(conversationListRequests().size(), 0);

    // A conversation the server resolved with no word to this app: the counts differ, and the
    // pages are read.
    for (QJsonObject &conversation : account.conversations)
        if (conversation["id"] != first["id"] && conversation["status"] == "open") {
            conversation["status"] = "resolved";
            break;
        }
    // The event is about the first conversation, whose row has not changed. It serves to start a
    // reading, and it is the reading of the counts that finds the difference.
    broadcast(QStringLiteral("conversation.updated"), asPushed);
    QVERIFY(reconciled.wait(3000));
    QCOMPARE(countReads(), 2);
    // The log held no page request until now, so this is the single one that the differing counts
    // brought.
    QCOMPARE(conversationListRequests().size(), 1);
}

// Each of these changes what a row shows (its preview, its contact, its unread count, its
// team), and the server tells of it with this event alone, which does not carry the row.
void ConversationsScreenTest::changesShownInTheRowsAreReadAgain_data() {
    // The event's name is both the row's name in the test report and its data, so a failure names
    // the event at once.
    QTest::addColumn<QString>("event");
    for (const char *event : {"message.updated", "conversation.contact_changed", "contact.updated",
                              "contact.merged", "conversation.unread_count_changed"})
        QTest::newRow(event) << QString::fromLatin1(event);
}

void ConversationsScreenTest::changesShownInTheRowsAreReadAgain() {
    QFETCH(QString, event);
    ConversationsScreen *screen = open();
    // Waiting here serves two ends: an event sent before the subscription could be missed, and the
    // requests of the opening are over before the log is cleared, so that what is counted later
    // comes from the event.
    QTRY_VERIFY(screen->isLive());
    m_standin->clearRequests();
    // The event does not carry the row: the loaded pages are read again, in place, once.
    QSignalSpy reconciled(screen, &ConversationsScreen::reconciled);
    broadcast(event, {{QStringLiteral("id"), 1}});
    QVERIFY(reconciled.wait(3000));
    QCOMPARE(conversationListRequests().size(), 1);
}

// Each row departs from "incoming" in one respect: the message, the open chat, the switch for all
// notifications or the account's choice. A row that fails therefore points at one condition.
void ConversationsScreenTest::notifiesOnlyNewIncomingPublicMessages_data() {
    QTest::addColumn<QJsonObject>("message");
    QTest::addColumn<bool>("openInChat");
    QTest::addColumn<bool>("notificationsOn");
    QTest::addColumn<NotifyChoice>("choice");  // stored for the account
    QTest::addColumn<QStringList>("expected"); // title, body; empty: no notification

    const QJsonObject sender{{QStringLiteral("name"), QStringLiteral("Marina")}};
    // Builds the payload of message.created. An undefined sender leaves the key out altogether,
    // which is not the same as a null one; the "no sender" row relies on that.
    const auto message = [&](QJsonValue type, QJsonValue isPrivate, QJsonValue content,
                             QJsonValue from) {
        QJsonObject data{{QStringLiteral("conversation_id"), 5},
                         {QStringLiteral("message_type"), type},
                         {QStringLiteral("private"), isPrivate},
                         {QStringLiteral("content"), content}};
        if (!from.isUndefined())
            data.insert(QStringLiteral("sender"), from);
        return data;
    };
    const QJsonValue hello(QStringLiteral("Olá"));
    QTest::newRow("incoming") << message(0, false, hello, sender) << false << true
                              << NotifyChoice::All << QStringList({"Marina", "Olá"});
    // The type may come as the number 0 or as the text "incoming", and both must lead to the same
    // notification.
    QTest::newRow("incoming as text")
        << message(QStringLiteral("incoming"), false, hello, sender) << false << true
        << NotifyChoice::All << QStringList({"Marina", "Olá"});
    // Null content is what brings the fallback body here: the payload holds no list of
    // attachments.
    QTest::newRow("attachment only") << message(0, false, QJsonValue::Null, sender) << false << true
                                     << NotifyChoice::All << QStringList({"Marina", "📎 Anexo"});
    QTest::newRow("no sender") << message(0, false, hello, QJsonValue::Undefined) << false << true
                               << NotifyChoice::All << QStringList({"Nova mensagem", "Olá"});
    QTest::newRow("outgoing") << message(1, false, hello, sender) << false << true
                              << NotifyChoice::All << QStringList();
    QTest::newRow("private") << message(0, true, hello, sender) << false << true
                             << NotifyChoice::All << QStringList();
    QTest::newRow("open in the chat")
        << message(0, false, hello, sender) << true << true << NotifyChoice::All << QStringList();
    QTest::newRow("notifications off")
        << message(0, false, hello, sender) << false << false << NotifyChoice::All << QStringList();
    // The message names no assignee: the conversation is unassigned.
    QTest::newRow("account set to none")
        << message(0, false, hello, sender) << false << true << NotifyChoice::None << QStringList();
    // This row and the next send the same message and differ in the stored choice alone. With no
    // assignee named, MineOnly stays silent and MineAndUnassigned notifies.
    QTest::newRow("only mine, unassigned") << message(0, false, hello, sender) << false << true
                                           << NotifyChoice::MineOnly << QStringList();
    QTest::newRow("mine and unassigned, unassigned")
        << message(0, false, hello, sender) << false << true << NotifyChoice::MineAndUnassigned
        << QStringList({"Marina", "Olá"});
}

void ConversationsScreenTest::notifiesOnlyNewIncomingPublicMessages() {
    QFETCH(QJsonObject, message);
    QFETCH(bool, openInChat);
    QFETCH(bool, notificationsOn);
    QFETCH(NotifyChoice, choice);
    QFETCH(QStringList, expected);
    // Both settings are stored before the screen opens, so that they already hold when the message
    // arrives.
    TestAwait::await(Storage::setNotifications(notificationsOn));
    TestAwait::await(Storage::setNotifyChoice(m_record.id, 1, choice));
    ConversationsScreen *screen = open();
    QTRY_VERIFY(screen->isLive());
    // Open and in view: the agent reads it as it comes.
    if (openInChat) {
        // Conversation 5 is the one that the message belongs to. The retry then waits for the chat
        // to be on top and seen, since a message coming earlier would still be one that the agent
        // is not reading.
        screen->openConversation(5);
        ChatScreen *chat = nullptr;
        QTRY_VERIFY((chat = screen->openChat()) && chat->isSeen());
    }

    // The reading that follows a message is the proof that it arrived. Without that wait, an empty
    // list of notifications could just as well mean that the message was still on its way.
    QSignalSpy reconciled(screen, &ConversationsScreen::reconciled);
    broadcast(QStringLiteral("message.created"), message);
    QVERIFY(reconciled.wait(3000)); // every new message is heard, notified or not
    if (expected.isEmpty()) {
        QVERIFY(m_notifier->shown.isEmpty());
    } else {
        // Exactly one, and the tuple holds title, body and a payload in that order. The payload
        // goes back unchanged through activated, as a click would send it.
        QCOMPARE(m_notifier->shown.size(), 1);
        QCOMPARE(std::get<0>(m_notifier->shown.first()), expected[0]);
        QCOMPARE(std::get<1>(m_notifier->shown.first()), expected[1]);
        // The click reports the conversation with the server and account it came from.
        QSignalSpy clicks(Notifications::events(), &NotificationsEvents::activated);
        emit m_notifier->activated(std::get<2>(m_notifier->shown.first()));
        QCOMPARE(clicks.size(), 1);
        // A full round trip: the payload has to lead back to this server's id, account 1 and
        // conversation 5, the values that the message came with.
        QCOMPARE(clicks.first().first().value<NotifiedConversation>(),
                 (NotifiedConversation{m_record.id, 1, 5}));
    }
}

void ConversationsScreenTest::statusFilterEmptiesTheTabsTeamFilterKeepsThem() {
    ConversationsScreen *screen = open();
    QMenu *menu = screen->appBar()->statusMenu();
    // The menu's entry is looked up by its text, and the test stops if there is none, instead of
    // triggering a null action.
    QAction *resolved = nullptr;
    for (QAction *action : menu->actions())
        if (action->text() == QLatin1String("Resolvidas"))
            resolved = action;
    QVERIFY(resolved);
    // One spy serves the three loads of this test: wait() returns for the next emission after it
    // is called, not for those already recorded.
    QSignalSpy loaded(screen, &ConversationsScreen::allLoaded);
    resolved->trigger();
    // Checked straight after the trigger, before the event loop runs again: the rows of the old
    // status are gone and the spinner shows before any reply can have come.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(screen->tab(i)->model()->totalCount(), 0);
        QCOMPARE(screen->tab(i)->page(), ConversationTab::Page::Spinner);
    }
    QVERIFY(loaded.wait(5000));
    QVERIFY(resolved->isChecked());
    QVERIFY(screen->tab(2)->model()->rowCount() > 0);
    QCOMPARE(QUrlQuery(QString::fromLatin1(conversationListRequests().last().query))
                 .queryItemValue(QStringLiteral("status")),
             QStringLiteral("resolved"));

    // Kept to compare with right after the chip is clicked. Unlike a change of status, a change of
    // team leaves the rows standing until the new ones arrive.
    const int rows = screen->tab(2)->model()->totalCount();
    QList<Chip *> chips = screen->filaBar()->chips();
    QVERIFY(chips.size() > 1);
    QCOMPARE(chips.first()->text(), QStringLiteral("Todas"));
    QVERIFY(chips.first()->isChecked());
    m_standin->clearRequests();
    // The first chip stands for all teams, so the second is the first that sets a team. The log
    // was cleared just before, so the requests examined below belong to this click and must carry
    // team_id.
    chips[1]->click();
    QCOMPARE(screen->tab(2)->model()->totalCount(), rows); // the old rows stay meanwhile
    QVERIFY(chips[1]->isChecked() && !chips.first()->isChecked());
    QVERIFY(loaded.wait(5000));
    for (const RecordedRequest &request : conversationListRequests())
        QVERIFY(
            QUrlQuery(QString::fromLatin1(request.query)).hasQueryItem(QStringLiteral("team_id")));

    // A screen reader's toggle chooses as a tap does; toggling the chosen chip keeps it.
    m_standin->clearRequests();
    // Goes through the accessibility interface instead of a mouse click, back to the chip for all
    // teams. The requests that follow must then carry no team_id at all.
    QAccessible::queryAccessibleInterface(chips.first())
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::toggleAction());
    QVERIFY(chips.first()->isChecked() && !chips[1]->isChecked());
    QVERIFY(loaded.wait(5000));
    for (const RecordedRequest &request : conversationListRequests())
        QVERIFY(
            !QUrlQuery(QString::fromLatin1(request.query)).hasQueryItem(QStringLiteral("team_id")));
    QAccessible::queryAccessibleInterface(chips.first())
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::toggleAction());
    QVERIFY(chips.first()->isChecked());
}

void ConversationsScreenTest::searchesNameAndPhoneWithoutRequests() {
    ConversationsScreen *screen = open();
    ConversationListModel *model = screen->tab(2)->model();
    const int total = model->rowCount();
    // Takes the sender of the first row that has a phone number, as the searches below need both a
    // name and a number that are sure to match at least one row. The loop ends as soon as one is
    // found.
    QJsonObject withPhone;
    for (int row = 0; row < total && withPhone.isEmpty(); ++row) {
        const QJsonObject sender = model->conversationAt(row)
                                       .value(QStringLiteral("meta"))
                                       .toObject()
                                       .value(QStringLiteral("sender"))
                                       .toObject();
        if (!sender.value(QStringLiteral("phone_number")).toString().isEmpty())
            withPhone = sender;
    }
    QVERIFY(!withPhone.isEmpty());
    const QString name = withPhone.value(QStringLiteral("name")).toString();
    const QString phone = withPhone.value(QStringLiteral("phone_number")).toString();
    m_standin->clearRequests();

    // The field is usable only once it has the focus, since keyClicks types into it like a
    // keyboard; the retry waits for that.
    QTest::mouseClick(screen->appBar()->searchButton(), Qt::LeftButton);
    QLineEdit *field = screen->appBar()->searchField();
    QTRY_VERIFY(field->hasFocus());
    // Part of a name in capitals, the end of a number, and blanks. For a name such as "Marina",
    // mid(1, 4) in capitals gives "ARIN", which tests a match inside the word and the disregard of
    // case together.
    const QStringList searches = {name.mid(1, 4).toUpper(), phone.right(4), QStringLiteral("   ")};
    for (const QString &search : searches) {
        field->clear();
        QTest::keyClicks(field, search);
        // Repeats the expected rule outside the screen: trimmed, in lower case, contained in name
        // or phone. For the blanks it becomes empty, which each row contains, so the loop proves
        // nothing for them; the comparison with the total after it does.
        const QString wanted = search.trimmed().toLower();
        QVERIFY(model->rowCount() >= 1);
        for (int row = 0; row < model->rowCount(); ++row) {
            const QJsonObject sender = model->conversationAt(row)
                                           .value(QStringLiteral("meta"))
                                           .toObject()
                                           .value(QStringLiteral("sender"))
                                           .toObject();
            QVERIFY(
                sender.value(QStringLiteral("name")).toString().toLower().contains(wanted) ||
                sender.value(QStringLiteral("phone_number")).toString().toLower().contains(wanted));
        }
    }
    QCOMPARE(model->rowCount(), total); // blanks only: everything
    // Typed after the blanks, which are still in the field, so the text that finds nobody also
    // begins with spaces. The tab shows its empty page, although its rows are still loaded.
    QTest::keyClicks(field, QStringLiteral("zzzz-nobody"));
    QCOMPARE(screen->tab(2)->page(), ConversationTab::Page::Empty);
    QTest::mouseClick(screen->appBar()->searchButton(), Qt::LeftButton); // closing clears it
    QCOMPARE(model->rowCount(), total);
    // The log was cleared before the field was opened, so the whole search, from opening to
    // closing, was answered from the loaded rows.
    QVERIFY(conversationListRequests().isEmpty());
}

void ConversationsScreenTest::aFailedTabKeepsItsRows() {
    ConversationsScreen *screen = open();
    const int rows = screen->tab(0)->model()->totalCount();
    QVERIFY(rows > 0);
    // Set after the first load, so that the tab has rows to keep when its next read fails with a
    // 500.
    RouteOverride failing;
    failing.status = 500;
    failing.body = "{}";
    m_standin->overrideRoute("GET", QStringLiteral("/api/v1/accounts/1/conversations"), failing);
    QSignalSpy tabLoaded(screen, &ConversationsScreen::tabLoaded);
    screen->tab(0)->refreshable()->refresh();
    QVERIFY(tabLoaded.wait(5000));
    // tabLoaded is emitted for a failed load too, with the tab's index, here 0. That is what lets
    // the test wait for the end of the failure.
    QCOMPARE(tabLoaded.first().first().toInt(), 0);
    QVERIFY(!screen->tab(0)->isLoading());
    // The count is unchanged and the page is still the list: with rows to show, the failure does
    // not put an error page in their place.
    QCOMPARE(screen->tab(0)->model()->totalCount(), rows);
    QCOMPARE(screen->tab(0)->page(), ConversationTab::Page::List);
}

void ConversationsScreenTest::selectionAndABulkRunWithAFailure() {
    ConversationsScreen *screen = open();
    ConversationListModel *model = screen->tab(2)->model();
    ConversationListView *view = screen->tab(2)->view();
    const qint64 first = model->idAt(0);
    const qint64 second = model->idAt(1);
    // The signals of the view are emitted directly, in place of a timed press. The long press
    // starts the selection with that row in it, and the selection bar takes the place of the team
    // chips.
    emit view->longPressed(first);
    QVERIFY(screen->isSelecting());
    QVERIFY(screen->selectionAppBar()->isVisible());
    QVERIFY(!screen->filaBar()->isVisible());
    // While selecting, a tap toggles. From {first}, the taps give {first, second}, then {second},
    // then {second, first}. The order of choosing is kept, so the row put back comes last.
    emit view->tapped(second);
    emit view->tapped(first);
    emit view->tapped(first);
    QCOMPARE(screen->selectedIds(), QList<qint64>({second, first}));
    QVERIFY(model->data(model->index(0), ConversationListModel::SelectedRole).toBool());

    m_standin->clearRequests();
    RouteOverride dropped;
    // The connection for the second conversation is dropped with no answer, while the first is
    // served as usual, so the run ends with one success and one failure.
    dropped.drop = true;
    m_standin->overrideRoute(
        "POST", QStringLiteral("/api/v1/accounts/1/conversations/%1/toggle_status").arg(second),
        dropped);
    QSignalSpy loaded(screen, &ConversationsScreen::allLoaded);
    QVERIFY(buttonNamed(screen->selectionAppBar(), QStringLiteral("Fechar (resolver)")));
    buttonNamed(screen->selectionAppBar(), QStringLiteral("Fechar (resolver)"))->click();
    // The selection ends with the click and not with the replies, and the toast that announces the
    // work is there at once as well; neither check waits.
    QVERIFY(!screen->isSelecting());
    // Reads the last toast found, since an earlier one may still be in the window. With no toast
    // it gives an empty string, so a retry can keep asking.
    auto toastText = [this] {
        const QList<Toast *> toasts = m_window->window->findChildren<Toast *>();
        return toasts.isEmpty() ? QString() : toasts.last()->text();
    };
    QCOMPARE(toastText(), QStringLiteral("Fechando 2 conversa(s)…"));
    QVERIFY(loaded.wait(10000)); // reloaded although one request failed
    // One of the two requests failed, hence "1 de 2". The text may come after the reload has
    // ended, so it is waited for.
    QTRY_COMPARE(toastText(), QStringLiteral("Falha em 1 de 2 conversa(s)"));
    int toggles = 0;
    for (const RecordedRequest &request : m_standin->requests())
        toggles += request.path.endsWith(QLatin1String("/toggle_status")) ? 1 : 0;
    // At least one request for each of the two conversations must have gone out: the failure of
    // one does not keep the other from being sent. More than two is accepted.
    QVERIFY(toggles >= 2);
}

void ConversationsScreenTest::drawerEntriesAndSettings() {
    ConversationsScreen *screen = open(2); // an agent there
    QTest::mouseClick(screen->appBar()->menuButton(), Qt::LeftButton);
    QVERIFY(m_window->navigator->isDrawerOpen());
    auto *drawer = m_window->window->findChild<ConversationsDrawer *>();
    QVERIFY(drawer);
    // The agent's role in account 2 hides the entry for teams; account 1, where the role is
    // administrator, offers it in the test of the sections.
    QVERIFY(!drawer->shownEntries().contains(ConversationsDrawer::Entry::Teams));
    emit drawer->entryChosen(ConversationsDrawer::Entry::Settings);
    QTRY_VERIFY(qobject_cast<SettingsScreen *>(m_window->navigator->top()));
    QVERIFY(!m_window->navigator->isDrawerOpen());
    m_window->navigator->pop();
    QTRY_COMPARE(m_window->navigator->top(), screen);

    // A QPointer turns null when its object is destroyed, which is how the last line can see that
    // leaving for the servers took the cable along.
    QPointer<ChatwootCable> cable = screen->cable();
    screen->openDrawer();
    // Looked up anew after the second opening, so that the test does not depend on the first
    // drawer having outlived its closing.
    drawer = m_window->window->findChild<ConversationsDrawer *>();
    emit drawer->entryChosen(ConversationsDrawer::Entry::SwitchServer);
    QTRY_VERIFY(qobject_cast<ServersScreen *>(m_window->navigator->top()));
    // A depth of 1 means that the list of servers has replaced the whole stack, whereas the
    // settings above were pushed on top and could be popped.
    QCOMPARE(m_window->navigator->depth(), 1);
    QTRY_VERIFY(!cable);
}

// The last two columns say what returning from a section must read again: contacts bring back the
// tabs, teams bring back the team list, and the other sections bring back neither.
void ConversationsScreenTest::drawerSectionsOpenAndReloadOnReturn_data() {
    QTest::addColumn<ConversationsDrawer::Entry>("entry");
    QTest::addColumn<QString>("screenClass");
    QTest::addColumn<bool>("tabsReload");
    QTest::addColumn<bool>("teamsReload");
    using Entry = ConversationsDrawer::Entry;
    QTest::newRow("contacts") << Entry::Contacts << "ContactsScreen" << true << false;
    QTest::newRow("labels") << Entry::Labels << "MarcadoresScreen" << false << false;
    QTest::newRow("teams") << Entry::Teams << "TeamsScreen" << false << true;
    QTest::newRow("agents") << Entry::Agents << "AgentsScreen" << false << false;
    QTest::newRow("inboxes") << Entry::Inboxes << "InboxesScreen" << false << false;
    QTest::newRow("canned") << Entry::Canned << "CannedScreen" << false << false;
}

void ConversationsScreenTest::drawerSectionsOpenAndReloadOnReturn() {
    QFETCH(ConversationsDrawer::Entry, entry);
    QFETCH(QString, screenClass);
    QFETCH(bool, tabsReload);
    QFETCH(bool, teamsReload);
    ConversationsScreen *screen = open(1); // an administrator there
    screen->openDrawer();
    auto *drawer = m_window->window->findChild<ConversationsDrawer *>();
    QVERIFY(drawer->shownEntries().contains(entry));
    emit drawer->entryChosen(entry);
    // Compared by class name, so that one test body serves all the sections without casting to
    // each type.
    QTRY_COMPARE(QString::fromLatin1(m_window->navigator->top()->metaObject()->className()),
                 screenClass);
    QVERIFY(!m_window->navigator->isDrawerOpen());
    // Lets the section finish its own requests before the log is cleared. The teams section may
    // well ask for the same path that the test looks for after the return, and a late request
    // would pass for a reload.
    QTest::qWait(300);
    m_standin->clearRequests();
    m_window->navigator->pop();
    QTRY_COMPARE(m_window->navigator->top(), screen);
    // A fixed pause, because half of what is checked is that nothing is asked, and there is no
    // signal to wait for in that case. The comparisons below work both ways: a missing reload
    // fails and so does a needless one.
    QTest::qWait(500);
    QCOMPARE(!conversationListRequests().isEmpty(), tabsReload);
    bool teams = false;
    for (const RecordedRequest &request : m_standin->requests())
        teams |=
            request.method == "GET" && request.path == QLatin1String("/api/v1/accounts/1/teams");
    QCOMPARE(teams, teamsReload);
}

void ConversationsScreenTest::accountSwitchRebindsAndDropsTheOldCable() {
    ConversationsScreen *screen = open();
    QTRY_VERIFY(screen->isLive());
    // Watched through a QPointer because the switch may delete it; the check further down accepts
    // a deleted cable as well as one that is disposed but still there.
    QPointer<ChatwootCable> oldCable = screen->cable();
    m_standin->clearRequests();

    // The title has no accessor on the bar, so it is found by its object name. The click opens the
    // choice of accounts, which appears a little later, hence the retry for its button.
    QTest::mouseClick(screen->appBar()->findChild<QWidget *>(QStringLiteral("accountTitle")),
                      Qt::LeftButton);
    QAbstractButton *other = nullptr;
    QTRY_VERIFY((other = buttonNamed(m_window->window, QStringLiteral("Loja Aurora Modas"))));
    QSignalSpy loaded(screen, &ConversationsScreen::allLoaded);
    other->click();
    QVERIFY(loaded.wait(10000));
    QCOMPARE(screen->account().id, qint64(2));
    QTRY_VERIFY(!oldCable || oldCable->isDisposed());
    // The new cable opens once the first page of the new account is on screen.
    QTRY_VERIFY(screen->cable() && screen->cable() != oldCable);
    // The log was cleared before the switch, so a single page request for the old account in it
    // would show that the old session went on loading.
    for (const RecordedRequest &request : conversationListRequests())
        QVERIFY(request.path.startsWith(QLatin1String("/api/v1/accounts/2/")));
    // The switch is stored too, so the account to come back to is now 2.
    QCOMPARE(TestAwait::await(Storage::getLast())->second, qint64(2));
}

void ConversationsScreenTest::availabilityRevertsWhenTheServerRefuses() {
    ConversationsScreen *screen = open();
    QTRY_COMPARE(screen->availability(), QStringLiteral("online"));
    // The request for the change gets no answer at all, only a dropped connection.
    RouteOverride dropped;
    dropped.drop = true;
    m_standin->overrideRoute("POST", QStringLiteral("/api/v1/profile/availability"), dropped);
    screen->openDrawer();
    auto *drawer = m_window->window->findChild<ConversationsDrawer *>();
    emit drawer->availabilityClicked();
    QAbstractButton *busy = nullptr;
    QTRY_VERIFY((busy = buttonNamed(m_window->window, QStringLiteral("Ocupado"))));
    busy->click();
    // The choice shows before the server has answered, and the failed request then takes it back.
    // The first comparison has to catch the state in between, so nothing slow may be put between
    // the click and this line.
    QTRY_COMPARE(screen->availability(), QStringLiteral("busy"));
    QTRY_COMPARE(screen->availability(), QStringLiteral("online"));
}

// The server answers the change with 204 and no body; the profile read after it confirms.
void ConversationsScreenTest::availabilityTakenWithNoContentStays() {
    ConversationsScreen *screen = open();
    QTRY_COMPARE(screen->availability(), QStringLiteral("online"));
    screen->openDrawer();
    emit m_window->window->findChild<ConversationsDrawer *>()->availabilityClicked();
    QAbstractButton *busy = nullptr;
    QTRY_VERIFY((busy = buttonNamed(m_window->window, QStringLiteral("Ocupado"))));
    // Cleared right before the click, because the two checks below go by position: the change must
    // be request 0 and the profile read request 1.
    m_standin->clearRequests();
    busy->click();
    QTRY_VERIFY(m_standin->requests().size() >= 2);
    QCOMPARE(m_standin->requests().at(0).path, QStringLiteral("/api/v1/profile/availability"));
    QCOMPARE(m_standin->requests().at(1).path, QStringLiteral("/api/v1/profile"));
    // The second request being in the log says that it arrived, not that its reply was handled.
    // The short pause lets the reply land, so that a wrong value from it would be seen.
    QTest::qWait(50);
    QCOMPARE(screen->availability(), QStringLiteral("busy"));
}

// Every list fails the same way once the server no longer takes the token: the tab says so and
// where a new one goes, rather than only "Tentar de novo".
void ConversationsScreenTest::aRevokedTokenSaysWhereToEnterANewOne() {
    // Changed on the server before the screen opens, while the record still holds the former
    // token, so already the first load of each tab is refused.
    m_standin->setToken(QStringLiteral("outro-token"));
    ConversationsScreen *screen = open();
    for (int tab = 0; tab < 3; ++tab) {
        EmptyTab *empty = screen->tab(tab)->emptyPage();
        QTRY_VERIFY(empty->isFailed());
        QCOMPARE(empty->errorView()->detail(),
                 QStringLiteral("Token recusado pelo servidor. Informe um novo token na lista de "
                                "servidores (botão com a chave)."));
    }
}

// Until the server says, the drawer claims nothing: not "Disponível".
void ConversationsScreenTest::anUnknownAvailabilityShowsNoState() {
    // Refused before the opening, since the profile is read as part of it and a reply that got
    // through would set the state.
    RouteOverride refused;
    refused.status = 500;
    refused.body = "{}";
    m_standin->overrideRoute("GET", QStringLiteral("/api/v1/profile"), refused);
    ConversationsScreen *screen = open();
    QTRY_VERIFY(!m_standin->requests().isEmpty());
    QCOMPARE(screen->availability(), QString());
    screen->openDrawer();
    // Found by its object name, since its text is the very thing being checked: with nothing known
    // it reads "Status", which names no state.
    auto *pill =
        m_window->window->findChild<QAbstractButton *>(QStringLiteral("drawerAvailability"));
    QVERIFY(pill);
    QCOMPARE(pill->text(), QStringLiteral("Status"));
}

void ConversationsScreenTest::reloadsOnceAfterTheCableComesBack() {
    ConversationsScreen *screen = open();
    QTRY_VERIFY(screen->isLive());
    m_standin->clearRequests();
    QSignalSpy reconciled(screen, &ConversationsScreen::reconciled);
    // Cuts the sockets from the server's side. The screen must first be seen to go offline,
    // otherwise the next wait for isLive() could be met by the old connection. With the reconnect
    // delay at 100 ms, the 5 s allowed are ample.
    m_standin->cable().abortAll();
    QTRY_VERIFY(!screen->isLive());
    QCOMPARE(screen->appBar()->liveText(), QStringLiteral("conectando…"));
    QTRY_VERIFY_WITH_TIMEOUT(screen->isLive(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(reconciled.size(), 1, 5000);
    // The tab of all conversations holds the other two: one request, the rows kept.
    QCOMPARE(conversationListRequests().size(), 1);
}

// The list's cable opens once its first page is painted; a chat opened before that opens the
// list's cable at once instead of a second connection of its own.
void ConversationsScreenTest::aChatOpenedBeforeTheCableSharesIt() {
    ConversationsScreen::Tuning tuning;
    // Made by hand, as the handler must be connected before the push. The reconcile interval keeps
    // its default here.
    tuning.reconnectDelay = 100ms;
    auto *screen = new ConversationsScreen(m_record, m_record.accounts.constFirst(), tuning);
    // Opened from the arrival of the first page with rows, before anything else runs.
    bool cableBeforeOpening = true;
    // The handle is declared ahead of the connection so that the lambda, which holds it by
    // reference, can disconnect itself. It is assigned by the time the lambda runs, because
    // loading starts with the push further down.
    QMetaObject::Connection opening =
        connect(screen, &ConversationsScreen::tabLoaded, this, [&, screen](int index) {
            ConversationTab *tab = screen->tab(index);
            // A tab that arrived empty has nothing to tap; the handler stays connected for the
            // next tab.
            if (tab->model()->rowCount() == 0)
                return;
            disconnect(opening);
            // Noted before the tap, which is what should open the cable. The flag starts as true,
            // so the check below fails as well if this line is never reached.
            cableBeforeOpening = screen->cable() != nullptr;
            emit tab->view()->tapped(tab->model()->conversationAt(0)["id"].toInteger());
        });
    m_window->navigator->push(screen);
    ChatScreen *chat = nullptr;
    QTRY_VERIFY((chat = qobject_cast<ChatScreen *>(m_window->navigator->top())));
    QVERIFY(!cableBeforeOpening);
    QVERIFY(screen->cable());
    QCOMPARE(chat->inputs().cable, screen->cable());
    // Held to show that the cable is still the same object after the pause: a replacement would
    // differ, and a deleted one would have turned this null.
    const QPointer<ChatwootCable> cable = screen->cable();
    // The deferred opening finds the cable there and leaves it alone.
    QTest::qWait(50);
    QCOMPARE(screen->cable(), cable.data());
    QTRY_VERIFY(chat->isConnected());
}

void ConversationsScreenTest::opensChatsFromARowAndFromANotification() {
    ConversationsScreen *screen = open();
    QTRY_VERIFY(screen->isLive());
    ConversationListModel *model = screen->tab(2)->model();
    const QJsonObject row = model->conversationAt(0);
    const QJsonObject sender = row["meta"]["sender"].toObject();
    // Created before the chat opens, for the reload that follows its closing further down.
    QSignalSpy loaded(screen, &ConversationsScreen::allLoaded);
    emit screen->tab(2)->view()->tapped(row["id"].toInteger());
    // Read with no retry: the tap puts the chat on top at once, with its inputs filled from the
    // row and no request needed for the contact.
    auto *chat = qobject_cast<ChatScreen *>(m_window->navigator->top());
    QVERIFY(chat);
    QCOMPARE(chat->inputs().conversationId, row["id"].toInteger());
    QCOMPARE(chat->inputs().contactId, sender["id"].toInteger());
    QCOMPARE(chat->inputs().contactName, sender["name"].toString());
    QCOMPARE(chat->inputs().myAgentId, m_record.agentId);
    // The list's cable is shared, not a second connection.
    QCOMPARE(chat->inputs().cable, screen->cable());
    QVERIFY(chat->isConnected());
    m_window->navigator->pop();
    QVERIFY(loaded.wait(5000));

    // A conversation that no tab shows is read from the server for its contact.
    QJsonObject hidden;
    // The tabs were loaded with the status "open", so a resolved conversation is in none of them.
    // The loop does not stop at the first, so the last resolved one is used.
    for (const QJsonObject &conversation : m_standin->data().account(1)->conversations)
        if (conversation["status"].toString() == QLatin1String("resolved"))
            hidden = conversation;
    QVERIFY(!hidden.isEmpty());
    const qint64 hiddenId = hidden["id"].toInteger();
    m_standin->clearRequests();
    // Stands for a click on a notification. The chat comes up only after the conversation has been
    // read from the server, hence the retry, unlike the tap on a row above.
    emit Notifications::events()->activated(NotifiedConversation{m_record.id, 1, hiddenId});
    QTRY_VERIFY(qobject_cast<ChatScreen *>(m_window->navigator->top()));
    chat = qobject_cast<ChatScreen *>(m_window->navigator->top());
    QCOMPARE(chat->inputs().conversationId, hiddenId);
    QCOMPARE(chat->inputs().contactName,
             hidden["meta"].toObject()["sender"].toObject()["name"].toString());
}

// While the agent works in one account, a customer of another account of the server notifies
// too, over the one socket of that server; the click opens that account and the conversation.
// An account the server will not take (the agent was removed from it) shows offline in the
// drawer and leaves the others live. An account set to notify nothing is not listened to.
void ConversationsScreenTest::everyAccountNotifiesOnOneSocketAndItsClickOpensIt() {
    // Account 99 exists in the record but not on the server. It is stored before
    // BackgroundAccounts is made, so that it is among the accounts to listen to.
    m_record.accounts.append({99, QStringLiteral("Antiga"), QStringLiteral("agent")});
    TestAwait::await(Storage::upsertServer(m_record));
    BackgroundAccounts background;
    ConversationsScreen *screen = open();
    QTRY_VERIFY(screen->isLive());
    QTRY_VERIFY(background.isLive(m_record.id, 2));
    // Listening and live are two things: accounts 1 and 99 are both listened to, yet 99 is the one
    // that the drawer shows as "sem conexão" below. The count of connections shows that one socket
    // serves them all.
    QVERIFY(background.isListening(m_record.id, 1));
    QVERIFY(background.isListening(m_record.id, 99));
    QCOMPARE(m_standin->cable().connectionCount(), 1);

    screen->openDrawer();
    auto *drawer = qobject_cast<ConversationsDrawer *>(
        m_window->navigator->findChild<ConversationsDrawer *>());
    QVERIFY(drawer);
    DrawerAccounts *accounts = drawer->accounts();
    // The lines may have been loaded before this point, and a spy made afterwards would then wait
    // for a signal that has already passed. So the state is asked first and the wait is made only
    // if needed.
    if (!accounts->isLoaded())
        QVERIFY(QSignalSpy(accounts, &DrawerAccounts::loaded).wait());
    QCOMPARE(accounts->line(m_record.id, 99)->text(), QStringLiteral("Antiga — sem conexão"));
    QVERIFY(!accounts->line(m_record.id, 2)->text().contains(QStringLiteral("sem conexão")));
    QVERIFY(!accounts->line(m_record.id, 1)->text().contains(QStringLiteral("sem conexão")));
    m_window->navigator->closeDrawer();

    // Sent straight to the cable, because the helper broadcast() would write account 1 over the
    // account.
    m_standin->cable().broadcast(QStringLiteral("message.created"),
                                 {{"account_id", 2},
                                  {"conversation_id", 7},
                                  {"message_type", 0},
                                  {"private", false},
                                  {"content", "Oi, outra loja"},
                                  {"sender", QJsonObject{{"name", "Bia"}}}});
    QTRY_COMPARE(m_notifier->shown.size(), 1);
    QCOMPARE(std::get<1>(m_notifier->shown.first()), QStringLiteral("Oi, outra loja"));
    // The other account counts the conversation unread until its chat is seen.
    QTRY_COMPARE(background.unreadCount(m_record.id, 2), 1);

    // From here the click has to cross accounts: the payload names account 2 and conversation 7,
    // so the screen switches account first and opens the chat there.
    emit m_notifier->activated(std::get<2>(m_notifier->shown.first()));
    QTRY_VERIFY(qobject_cast<ChatScreen *>(m_window->navigator->top()));
    auto *chat = qobject_cast<ChatScreen *>(m_window->navigator->top());
    QCOMPARE(chat->inputs().accountId, qint64(2));
    QCOMPARE(chat->inputs().conversationId, qint64(7));
    QCOMPARE(screen->account().id, qint64(2));
    // Seen now; the other unread conversations of the account come with its lists.
    QTRY_VERIFY(!screen->session()->unread()->contains(7));
    // Account 2 is the open one now, so its count is the session's own. The two numbers are
    // compared with each other and not with a fixed one, because the lists bring in other unread
    // conversations.
    QTRY_COMPARE(background.openUnread(), screen->session()->unread()->count());

    // The choice is written to storage, and refresh() is what makes the running object take it up;
    // account 2 must be left as it was.
    TestAwait::await(Storage::setNotifyChoice(m_record.id, 1, NotifyChoice::None));
    TestAwait::await(background.refresh());
    QVERIFY(!background.isListening(m_record.id, 1));
    QVERIFY(background.isListening(m_record.id, 2));
}

// The open account's count (what the tray, the taskbar and the launcher show): the listed
// conversations with unread messages, one more for a customer writing in a conversation not on
// screen, one less once its chat is seen.
void ConversationsScreenTest::theUnreadCountFollowsReadsAndNewMessages() {
    BackgroundAccounts background;
    ConversationsScreen *screen = open();
    QTRY_VERIFY(screen->isLive());
    QSet<qint64> listedUnread;
    qint64 readOne = 0;
    const ConversationListModel *all = screen->tab(2)->model();
    QTRY_VERIFY(all->rowCount() > 0);
    // Splits the listed rows: those with unread messages give the expected count, and one without,
    // the last found, is kept to receive the new message. It must not be unread already, or the
    // message would not raise the count.
    for (int row = 0; row < all->rowCount(); ++row) {
        if (all->conversationAt(row)["unread_count"].toInteger() > 0)
            listedUnread.insert(all->idAt(row));
        else
            readOne = all->idAt(row);
    }
    QVERIFY(readOne != 0);
    QTRY_COMPARE(background.openUnread(), int(listedUnread.size()));

    broadcast(QStringLiteral("message.created"), {{"conversation_id", readOne},
                                                  {"message_type", 0},
                                                  {"private", false},
                                                  {"content", "Alguém aí?"}});
    // With three unread conversations listed, for example, the count goes 3, then 4 on the
    // message, then back to 3 once the chat is seen. It counts conversations, not messages.
    QTRY_COMPARE(background.openUnread(), int(listedUnread.size()) + 1);
    screen->openConversation(readOne);
    QTRY_COMPARE(background.openUnread(), int(listedUnread.size()));
}

// The bell counts the server's unread notifications, follows the live events, lists them
// newest first, and a press marks one read and opens its conversation; the first line marks all.
void ConversationsScreenTest::theBellListsTheServersNotificationsAndMarksThemRead() {
    StandinAccount *account = m_standin->data().account(1);
    const qint64 conversationId = account->conversations.first().value("id").toInteger();
    // The actor's own id is 90000 more than the conversation's, so opening by "primary_actor_id"
    // would lead to the wrong chat and fail the check of the id below. A null "read_at" means
    // unread, and "created_at" grows with the id, so a higher id is newer.
    const auto notification = [&](qint64 id, const char *type, const char *title, bool read) {
        return QJsonObject{{"id", id},
                           {"notification_type", type},
                           {"push_message_title", title},
                           {"primary_actor_type", "Conversation"},
                           {"primary_actor_id", 90000 + conversationId},
                           {"primary_actor", QJsonObject{{"id", conversationId}}},
                           {"read_at", read ? QJsonValue(1718000000) : QJsonValue()},
                           {"created_at", 1718000000 + id}};
    };
    // Stored with the oldest first, the reverse of what the sheet must show. Two of the three are
    // unread, which gives the bell its "2".
    account->notifications = {
        notification(1, "conversation_assignment", "Conversa atribuída a você", true),
        notification(2, "conversation_mention", "Ana mencionou você", false),
        notification(3, "conversation_creation", "Nova conversa", false)};
    ConversationsScreen *screen = open();
    QToolButton *bell = screen->appBar()->bellButton();
    QTRY_COMPARE(bell->text(), QStringLiteral("2"));
    QTRY_VERIFY(screen->isLive());

    // The event brings the server's own total, 3, which the bell takes over without the sheet
    // being open.
    m_standin->cable().broadcast(
        QStringLiteral("notification.created"),
        {{"account_id", 1},
         {"notification", notification(4, "conversation_mention", "Bia mencionou você", false)},
         {"unread_count", 3},
         {"count", 4}});
    QTRY_COMPARE(bell->text(), QStringLiteral("3"));
    account->notifications.append(
        notification(4, "conversation_mention", "Bia mencionou você", false));

    QTest::mouseClick(bell, Qt::LeftButton);
    QWidget *sheet = nullptr;
    QTRY_VERIFY((sheet = m_window->navigator->top()) && sheet != screen);
    QCOMPARE(SheetProbe::title(sheet), QStringLiteral("Notificações"));
    // Ordered by position on screen, so the comparison covers the order that the agent sees. The
    // dot marks the unread lines, and the one already read, id 1, has none.
    QList<QAbstractButton *> rows = SheetProbe::topToBottom<QAbstractButton>(sheet);
    QStringList texts;
    for (const QAbstractButton *row : rows)
        texts << row->text();
    QCOMPARE(texts,
             (QStringList{"Marcar todas como lidas", "• Bia mencionou você", "• Nova conversa",
                          "• Ana mencionou você", "Conversa atribuída a você"}));
    QTest::mouseClick(rows[3], Qt::LeftButton);
    QTRY_VERIFY(qobject_cast<ChatScreen *>(m_window->navigator->top()));
    auto *chat = qobject_cast<ChatScreen *>(m_window->navigator->top());
    QCOMPARE(chat->conversationId(), conversationId);
    QVERIFY(!account->notifications[1]["read_at"].isNull());
    QTRY_COMPARE(bell->text(), QStringLiteral("2"));
}

// A pull, a bulk run and an availability change still waiting on the old account's client when
// the agent switches account: each ends at once instead of with its (long) delay.
void ConversationsScreenTest::accountSwitchEndsWhatWasInFlight() {
    ConversationsScreen *screen = open();
    // Settled first: the cable's handshake, which follows the first page, is a request too.
    QTRY_VERIFY(screen->isLive());
    QTRY_COMPARE(screen->availability(), QStringLiteral("online"));
    RouteOverride slow;
    // A minute is far longer than the waits below, of 5 and 10 seconds, so what ends within them
    // was ended by the switch and not by a reply.
    slow.delayMs = 60000;
    m_standin->overrideRoute("GET", QStringLiteral("/api/v1/accounts/1/conversations"), slow);
    m_standin->overrideRoute("POST", QStringLiteral("/api/v1/profile/availability"), slow);
    const qint64 id = screen->tab(2)->model()->idAt(0);
    m_standin->overrideRoute(
        "POST", QStringLiteral("/api/v1/accounts/1/conversations/%1/toggle_status").arg(id), slow);

    RefreshableList *pulled = screen->tab(0)->refreshable();
    QSignalSpy pullEnded(pulled, &RefreshableList::refreshFinished);
    // Three pieces of work are started in turn on account 1: this pull, the resolving of one
    // conversation and the change of availability. Each waits on a slowed route.
    pulled->refresh();
    emit screen->tab(2)->view()->longPressed(id);
    buttonNamed(screen->selectionAppBar(), QStringLiteral("Fechar (resolver)"))->click();
    screen->openDrawer();
    emit m_window->window->findChild<ConversationsDrawer *>()->availabilityClicked();
    QAbstractButton *invisible = nullptr;
    QTRY_VERIFY((invisible = buttonNamed(m_window->window, QStringLiteral("Invisível"))));
    invisible->click();
    // The change of availability was started last, so once it is the newest entry in the log it
    // has really reached the server and is in flight when the account is switched.
    QTRY_VERIFY(m_standin->requests().last().path.endsWith(QLatin1String("/availability")));

    QTest::mouseClick(screen->appBar()->findChild<QWidget *>(QStringLiteral("accountTitle")),
                      Qt::LeftButton);
    QAbstractButton *other = nullptr;
    QTRY_VERIFY((other = buttonNamed(m_window->window, QStringLiteral("Loja Aurora Modas"))));
    QSignalSpy loaded(screen, &ConversationsScreen::allLoaded);
    other->click();
    // The list must leave its refreshing state even though its reply never came; otherwise the
    // pull at the end of the test could not start.
    QVERIFY(pullEnded.wait(5000));
    QVERIFY(loaded.wait(10000));
    QCOMPARE(screen->account().id, qint64(2));
    // The new account's own value, neither the abandoned choice nor the old account's.
    QTRY_COMPARE(screen->availability(), QStringLiteral("busy"));
    // The cancelled run reports nothing: neither success nor failure of work nobody saw end.
    const QList<Toast *> toasts = m_window->window->findChildren<Toast *>();
    // Other toasts may still be there, such as the one that announced the run, so only the two
    // openings that report a result are ruled out.
    for (const Toast *toast : toasts)
        QVERIFY2(!toast->text().startsWith(QLatin1String("Falha")) &&
                     !toast->text().startsWith(QLatin1String("✓")),
                 qPrintable(toast->text()));
    // Pulling the tab works again.
    pulled->refresh();
    QVERIFY(pullEnded.wait(5000));
}

void ConversationsScreenTest::theNewestFilterWins_data() {
    QTest::addColumn<bool>("byTeam");
    QTest::newRow("status chosen during a reload") << false;
    QTest::newRow("team chosen during a reload") << true;
}

// A slow reload with the old filter answers after the new filter's load: the tab keeps the
// newer answer.
void ConversationsScreenTest::theNewestFilterWins() {
    // Runs once for each kind of filter, because the two differ in what happens to the rows
    // meanwhile: a status empties the tab, a team keeps the old rows.
    QFETCH(bool, byTeam);
    ConversationsScreen *screen = open();
    RouteOverride slow;
    slow.delayMs = 700;
    m_standin->overrideRoute("GET", QStringLiteral("/api/v1/accounts/1/conversations"), slow);
    m_standin->clearRequests();
    screen->tab(2)->refreshable()->refresh();
    // The request has to reach the server while the delay is set; clearing the overrides earlier
    // would let it be answered at once. After that the delay is lifted, so the new filter's load
    // overtakes it.
    QTRY_COMPARE(conversationListRequests().size(), 1);
    m_standin->clearOverrides();

    QSignalSpy loaded(screen, &ConversationsScreen::allLoaded);
    std::optional<qint64> team;
    if (byTeam) {
        QTRY_VERIFY(screen->filaBar()->chips().size() > 1);
        screen->filaBar()->chips()[1]->click();
        // Read back from the screen, so the rows below are checked against the team that was
        // actually chosen, whichever chip came second.
        team = screen->teamFilter();
        QVERIFY(team);
    } else {
        emit screen->appBar()->statusChosen(QStringLiteral("resolved"));
    }
    QVERIFY(loaded.wait(5000));
    // Copies the rows out, so that the state before the late reply can be compared with the one
    // after it, in content and in order.
    const auto rowsOf = [](const ConversationListModel *model) {
        QList<QJsonObject> rows;
        for (int row = 0; row < model->rowCount(); ++row)
            rows.append(model->conversationAt(row));
        return rows;
    };
    const QList<QJsonObject> newest = rowsOf(screen->tab(2)->model());
    // The old reply was delayed by 700 ms and was sent for before the filter changed, so a full
    // second covers it.
    QTest::qWait(1000); // the old reply lands meanwhile
    QCOMPARE(rowsOf(screen->tab(2)->model()), newest);
    for (const QJsonObject &row : newest) {
        if (byTeam)
            QCOMPARE(row["meta"]["team"]["id"].toInteger(), *team);
        else
            QCOMPARE(row["status"].toString(), QStringLiteral("resolved"));
    }
    // The loop above passes on an empty list, so this makes sure that there were rows to check.
    QVERIFY(!newest.isEmpty());
}

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(ConversationsScreenTest)
#include "tst_conversations_screen.moc"
