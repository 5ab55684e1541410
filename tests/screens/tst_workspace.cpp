#include "common/await_task.h"
#include "conversations_opener.h"
#include "platform/memory_preferences.h"
#include "platform/memory_secure_store.h"
#include "screens/admin/label_conversations_screen.h"
#include "screens/chat/chat_composer.h"
#include "screens/chat/chat_screen.h"
#include "screens/chat/chat_title_bar.h"
#include "screens/chat/chat_window.h"
#include "screens/chat/composer/composer_field.h"
#include "screens/chat/composer/composer_icon_button.h"
#include "screens/chat/composer/draft_keeper.h"
#include "screens/chat/conversation_fields_screen.h"
#include "screens/contacts/contacts_screen.h"
#include "screens/conversations/chat_pane.h"
#include "screens/conversations/conversation_tab.h"
#include "screens/conversations/conversations_app_bar.h"
#include "screens/conversations/conversations_screen.h"
#include "screens/conversations/quick_switcher.h"
#include "screens/navigator_window.h"
#include "screens/servers/server_card.h"
#include "screens/servers/servers_screen.h"
#include "screens/standin_record.h"
#include "screens/stored_standin.h"
#include "services/draft_store.h"
#include "services/notifications.h"
#include "services/storage.h"
#include "standin_cable.h"
#include "standin_server.h"
#include "ui/shortcut_table.h"
#include "ui/toast.h"
#include "widgets/chat_timeline_model.h"
#include "widgets/chat_timeline_view.h"
#include "widgets/conversation_list_model.h"
#include "widgets/conversation_list_view.h"

#include <QApplication>
#include <QDirIterator>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace std::chrono_literals;

// The desktop workspace: the list and a chat side by side in a wide window, one at a time in a
// narrow one.
class WorkspaceTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void aChatMovesWholeAcrossTheWidth();
    void aPoppedOutChatIsLiveAndOpenOnce();
    void aNoteDraftStaysANote();
    void oneChatPerConversationFromEveryWayIn();
    void aChatIsSeenOnlyWhenItShows_data();
    void aChatIsSeenOnlyWhenItShows();
    void removingTheServerClosesItsWindowsFirst();
    void aChatOfAnotherAccountStaysOutAndSaysWhy();
    void shortcutsLeaveAltGrToTheKeyboard_data();
    void shortcutsLeaveAltGrToTheKeyboard();
    void everyShortcutActs();
    void openingAChatPutsTheCursorInItsComposer_data();
    void openingAChatPutsTheCursorInItsComposer();

private:
    ConversationsScreen *open();
    // The live chats of the conversation in the whole app (closed ones not yet deleted aside).
    static int chatsOf(qint64 conversationId);
    int markReads(qint64 conversationId) const;
    QJsonObject incoming(qint64 messageId, qint64 conversationId) const;

    std::unique_ptr<StandinServer> m_standin;
    std::unique_ptr<NavigatorWindow> m_window;
    // A throwaway folder for each test, so that text typed in one does not come back as a draft in
    // another.
    std::unique_ptr<QTemporaryDir> m_drafts;
    // Its id and its first account's id, with a conversation id, form the key by which
    // ChatWindow::find() looks up a window.
    ServerConfig m_record;
};

void WorkspaceTest::init() {
    const std::optional<ServerConfig> record = startStoredStandin(m_standin, m_drafts);
    QVERIFY(record);
    m_record = *record;
    m_window = std::make_unique<NavigatorWindow>();
}

void WorkspaceTest::cleanup() {
    // A window a failed test left open would keep its account's session for the next one.
    QList<QPointer<ChatWindow>> windows;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *chatWindow = qobject_cast<ChatWindow *>(window))
            windows.append(chatWindow);
    for (const QPointer<ChatWindow> &window : std::as_const(windows))
        delete window.data();
    m_window.reset();
    Notifications::resetNotifier();
    Storage::resetBackends();
    m_standin.reset();
}

ConversationsScreen *WorkspaceTest::open() {
    ConversationsScreen::Tuning tuning;
    // A short delay keeps any reconnection well inside the time the polling checks allow.
    tuning.reconnectDelay = 100ms;
    return openConversations(m_window->navigator, m_record, m_record.accounts.first(), tuning);
}

int WorkspaceTest::chatsOf(qint64 conversationId) {
    const QWidgetList widgets = QApplication::allWidgets();
    return int(std::count_if(widgets.cbegin(), widgets.cend(), [conversationId](QWidget *widget) {
        auto *chat = qobject_cast<ChatScreen *>(widget);
        return chat && chat->conversationId() == conversationId && chat->isVisible();
    }));
}

int WorkspaceTest::markReads(qint64 conversationId) const {
    const QByteArray path =
        QStringLiteral("/conversations/%1/update_last_seen").arg(conversationId).toLatin1();
    int count = 0;
    for (const RecordedRequest &request : m_standin->requests())
        count += request.method == "POST" && request.path.endsWith(path);
    return count;
}

QJsonObject WorkspaceTest::incoming(qint64 messageId, qint64 conversationId) const {
    return QJsonObject{{"id", messageId},
                       {"content", "chegou agora"},
                       {"message_type", 0},
                       {"private", false},
                       {"created_at", 1900000000},
                       {"status", "sent"},
                       {"sender", QJsonObject{{"name", "Cliente"}}},
                       {"conversation_id", conversationId},
                       {"account_id", m_record.accounts.first().id}};
}

// A chat open when the window crosses 900 px moves whole, the same screen with its typed text,
// from over the list to beside it and back; beside the list, its row is marked and its sheets
// stay in its pane.
void WorkspaceTest::aChatMovesWholeAcrossTheWidth() {
    ConversationsScreen *list = open();
    QVERIFY(!list->isWide());
    const qint64 id = list->tab(0)->model()->idAt(0);
    QVERIFY(id > 0);
    emit list->tab(0)->view()->tapped(id);
    ChatScreen *chat = nullptr;
    QTRY_VERIFY((chat = qobject_cast<ChatScreen *>(m_window->navigator->top())));
    QTRY_VERIFY(!chat->isLoading());
    chat->composer()->field()->insertPlainText(QStringLiteral("Já vou verificar"));

    m_window->window->resize(1280, 800);
    QTRY_VERIFY(list->isWide());
    QCOMPARE(m_window->navigator->top(), list);
    QCOMPARE(list->chatPane()->chat(), chat);
    QVERIFY(chat->isVisible());
    QCOMPARE(chat->composer()->text(), QStringLiteral("Já vou verificar"));
    QCOMPARE(list->tab(0)->model()->openId(), id);
    QVERIFY(list->splitter()->sizes().constFirst() >= 300);
    QVERIFY(list->splitter()->sizes().constFirst() <= 640);

    // A sheet of the chat covers the chat alone; Escape closes it, then the chat.
    emit chat->timeline()->longPressed(chat->model()->index(chat->model()->rowCount() - 1, 0));
    QTRY_COMPARE(list->chatPane()->navigator()->depth(), 3);
    QCOMPARE(m_window->navigator->depth(), 1);
    QTest::keyClick(m_window->window, Qt::Key_Escape);
    QTRY_COMPARE(list->chatPane()->navigator()->depth(), 2);

    m_window->window->resize(480, 800);
    QTRY_VERIFY(!list->isWide());
    QTRY_COMPARE(m_window->navigator->top(), chat);
    QCOMPARE(chat->composer()->text(), QStringLiteral("Já vou verificar"));
    QVERIFY(!list->chatPane()->chat());

    // Wide again, Escape closes the chat and leaves the pane empty; the tabs reload, as they do
    // when a chat over the list closes.
    m_window->window->resize(1280, 800);
    QTRY_COMPARE(list->chatPane()->chat(), chat);
    QSignalSpy reloaded(list, &ConversationsScreen::allLoaded);
    QTest::keyClick(m_window->window, Qt::Key_Escape);
    QTRY_VERIFY(!list->chatPane()->chat());
    QVERIFY(reloaded.wait());
    QCOMPARE(list->tab(0)->model()->openId(), 0);
    QCOMPARE(m_window->navigator->top(), list);

    // Opened in a wide window, a chat goes straight beside the list.
    emit list->tab(0)->view()->tapped(id);
    QTRY_VERIFY(list->chatPane()->chat());
    QCOMPARE(m_window->navigator->depth(), 1);
}

// Ctrl+Shift+O moves the chat itself, typed text, note mode and loaded messages, to a window of
// its own that stays live over the account's one connection, and back; the messages it shows
// raise no notification, those of other conversations still do. The same conversation asked
// for again brings that window forward instead of opening twice.
void WorkspaceTest::aPoppedOutChatIsLiveAndOpenOnce() {
    auto notifier = std::make_shared<RecordingNotifier>();
    Notifications::useNotifier(notifier);
    m_window->window->resize(1280, 800);
    ConversationsScreen *list = open();
    QTRY_VERIFY(list->isWide() && list->isLive());
    const qint64 id = list->tab(0)->model()->idAt(0);
    const qint64 other = list->tab(0)->model()->idAt(1);
    emit list->tab(0)->view()->tapped(id);
    QTRY_VERIFY(list->chatPane()->chat());
    ChatScreen *chat = list->chatPane()->chat();
    QTRY_VERIFY(!chat->isLoading());
    const QList<ChatMessage> loaded = chat->messages();
    QTest::mouseClick(chat->composer()->noteToggle(), Qt::LeftButton);
    chat->composer()->field()->insertPlainText(QStringLiteral("rascunho que viaja"));
    const int sockets = m_standin->cable().connectionCount();

    chat->composer()->field()->setFocus();
    QTest::keyClick(chat->composer()->field(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    ChatWindow *window = nullptr;
    QTRY_VERIFY((window = ChatWindow::find(m_record.id, m_record.accounts.first().id, id)));
    QVERIFY(!list->chatPane()->chat());
    QCOMPARE(window->chat(), chat);
    QVERIFY(chat->composer()->isPrivateMode());
    QCOMPARE(chat->composer()->text(), QStringLiteral("rascunho que viaja"));
    QCOMPARE(chat->messages().size(), loaded.size());
    QVERIFY(chat->isConnected());
    QTRY_VERIFY(chat->isSeen());
    QCOMPARE(chat->titleBar()->menu()->actions().constLast()->text(),
             QStringLiteral("Voltar para a janela principal (Ctrl+Shift+O)"));

    m_standin->cable().broadcast(QStringLiteral("message.created"), incoming(9001, id));
    m_standin->cable().broadcast(QStringLiteral("message.created"), incoming(9002, other));
    QTRY_VERIFY(!chat->messages().isEmpty() && chat->messages().last().id == 9001);
    QTRY_COMPARE(notifier->shown.size(), 1);
    QCOMPARE(m_standin->cable().connectionCount(), sockets);
    QCOMPARE(m_standin->cable().openConnections().size(), 1);

    // What the agent does from the window is told in the window.
    emit chat->titleBar()->menuChosen(QStringLiteral("conv_fields"));
    ConversationFieldsScreen *fields = nullptr;
    QTRY_VERIFY((fields = qobject_cast<ConversationFieldsScreen *>(window->navigator()->top())));
    RouteOverride refused;
    refused.status = 500;
    m_standin->overrideRoute(
        "POST", QStringLiteral("/api/v1/accounts/1/conversations/%1/custom_attributes").arg(id),
        refused);
    QTRY_VERIFY(fields->saveButton());
    fields->_save();
    QTRY_VERIFY(window->findChild<Toast *>());
    QVERIFY(!m_window->window->findChild<Toast *>());
    // Its back arrow goes back in the window, to the chat.
    QToolButton *back = nullptr;
    for (QToolButton *button : fields->findChildren<QToolButton *>())
        if (button->accessibleName() == QStringLiteral("Voltar"))
            back = button;
    QVERIFY(back && back->isVisible());
    QTest::mouseClick(back, Qt::LeftButton);
    QTRY_COMPARE(window->navigator()->top(), chat);
    QCOMPARE(m_window->navigator->top(), list);

    emit list->tab(0)->view()->tapped(id);
    QTest::qWait(100);
    QVERIFY(!list->chatPane()->chat());
    QCOMPARE(chatsOf(id), 1);
    const QWidgetList windows = QApplication::topLevelWidgets();
    QCOMPARE(
        std::count_if(windows.cbegin(), windows.cend(),
                      [](QWidget *w) { return qobject_cast<ChatWindow *>(w) && w->isVisible(); }),
        1);

    // The same keys in the window bring the chat, still whole, back beside the list.
    chat->composer()->field()->setFocus();
    QTest::keyClick(chat->composer()->field(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_COMPARE(list->chatPane()->chat(), chat);
    QTRY_VERIFY(!ChatWindow::find(m_record.id, m_record.accounts.first().id, id));
    QVERIFY(chat->composer()->isPrivateMode());
    QCOMPARE(chat->composer()->text(), QStringLiteral("rascunho que viaja"));
    QCOMPARE(chat->messages().last().id, 9001);
    QVERIFY(chat->isSeen());
}

// A private note typed and not sent stays a note: popped out, after another conversation, and
// in a new start of the app; Enter would otherwise send it to the customer.
void WorkspaceTest::aNoteDraftStaysANote() {
    m_window->window->resize(1280, 800);
    ConversationsScreen *list = open();
    QTRY_VERIFY(list->isWide());
    const qint64 noted = list->tab(0)->model()->idAt(0);
    const qint64 other = list->tab(0)->model()->idAt(1);
    QVERIFY(noted > 0 && other > 0);
    const QString note = QStringLiteral("Cliente VIP: não cobrar o frete");
    const auto chatOf = [&](qint64 id) {
        emit list->tab(0)->view()->tapped(id);
        ChatScreen *chat = nullptr;
        [&] { QTRY_VERIFY((chat = list->chatPane()->chat()) && chat->conversationId() == id); }();
        return chat;
    };
    const auto isTheNote = [&](ChatScreen *chat) {
        return chat->composer()->isPrivateMode() && chat->composer()->text() == note &&
               chat->composer()->noteBanner()->isVisibleTo(chat);
    };

    ChatScreen *chat = chatOf(noted);
    QVERIFY(chat);
    QTest::mouseClick(chat->composer()->noteToggle(), Qt::LeftButton);
    chat->composer()->field()->setFocus();
    chat->composer()->field()->insertPlainText(note);
    QTest::keyClick(chat->composer()->field(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    ChatWindow *window = nullptr;
    QTRY_VERIFY((window = ChatWindow::find(m_record.id, m_record.accounts.first().id, noted)));
    QVERIFY(isTheNote(window->chat()));
    window->close();
    QTRY_VERIFY(!ChatWindow::find(m_record.id, m_record.accounts.first().id, noted));

    QVERIFY((chat = chatOf(other)) && !chat->composer()->isPrivateMode());
    QVERIFY((chat = chatOf(noted)) && isTheNote(chat));

    list->chatPane()->close();
    QTRY_VERIFY(!list->chatPane()->chat());
    m_window = std::make_unique<NavigatorWindow>();
    m_window->window->resize(1280, 800);
    list = open();
    QTRY_VERIFY(list->isWide());
    QVERIFY((chat = chatOf(noted)) && isTheNote(chat));
}

// The list, the quick switcher, a notification and a label's conversations all bring the one
// chat of a conversation forward, the screen covering it closed, whether it is beside the list
// or in a window of its own.
void WorkspaceTest::oneChatPerConversationFromEveryWayIn() {
    m_window->window->resize(1280, 800);
    ConversationsScreen *list = open();
    QTRY_VERIFY(list->isWide());
    QVERIFY(QTest::qWaitForWindowActive(m_window->window));
    const qint64 id = list->tab(0)->model()->idAt(0);
    const QJsonObject conversation = list->tab(0)->model()->conversationAt(0);
    emit list->tab(0)->view()->tapped(id);
    QTRY_VERIFY(list->chatPane()->chat());
    QPointer<ChatScreen> chat = list->chatPane()->chat();
    const NotifiedConversation notified{m_record.id, m_record.accounts.first().id, id};

    const auto coverList = [&] {
        auto *labels =
            new LabelConversationsScreen(list->api(), m_record, m_record.accounts.first().id,
                                         list->cable(), QStringLiteral("vip"));
        m_window->navigator->push(labels);
        return labels;
    };
    const auto throughTheSwitcher = [&] {
        const QKeyCombination keys = ShortcutTable::keys(ShortcutTable::Action::QuickSwitcher)[0];
        QTest::keyClick(m_window->window, keys.key(), keys.keyboardModifiers());
        QuickSwitcher *switcher = nullptr;
        QTRY_VERIFY((switcher = qobject_cast<QuickSwitcher *>(m_window->navigator->top())));
        switcher->field()->setText(QStringLiteral("#%1").arg(id));
        QTest::keyClick(switcher->field(), Qt::Key_Return);
    };
    for (const char *way : {"label", "switcher", "notification", "list"}) {
        LabelConversationsScreen *labels = coverList();
        QCOMPARE(m_window->navigator->top(), labels);
        QVERIFY(!chat->isSeen());
        if (qstrcmp(way, "label") == 0)
            labels->_open(conversation);
        else if (qstrcmp(way, "switcher") == 0)
            throughTheSwitcher();
        else if (qstrcmp(way, "notification") == 0)
            emit Notifications::events()->activated(notified);
        else
            m_window->navigator->pop(), emit list->tab(0)->view()->tapped(id);
        QTRY_COMPARE(m_window->navigator->top(), list);
        QVERIFY2(chat && list->chatPane()->chat() == chat, way);
        QTRY_VERIFY2(chat->isSeen(), way);
        QCOMPARE(chatsOf(id), 1);
    }

    // Out in its window, it is that window that comes forward.
    chat->popOut();
    QTRY_VERIFY(ChatWindow::find(m_record.id, m_record.accounts.first().id, id));
    LabelConversationsScreen *labels = coverList();
    labels->_open(conversation);
    emit Notifications::events()->activated(notified);
    QTest::qWait(50);
    QCOMPARE(chatsOf(id), 1);
    QCOMPARE(ChatWindow::find(m_record.id, m_record.accounts.first().id, id)->chat(), chat);
    ChatWindow::find(m_record.id, m_record.accounts.first().id, id)->close();
}

// A chat is on screen, read and not notified, only while the agent can see it: one opened
// while Contatos covers the list is brought into view (Contatos closes when the chat goes
// beside the list, the chat opens above it in a narrow window, and moves beside the list when
// the window widens), and one that Contatos then covers counts as unseen again.
void WorkspaceTest::aChatIsSeenOnlyWhenItShows_data() {
    QTest::addColumn<int>("width");
    QTest::newRow("wide") << 1280;
    QTest::newRow("narrow") << 480;
}

void WorkspaceTest::aChatIsSeenOnlyWhenItShows() {
    QFETCH(int, width);
    auto notifier = std::make_shared<RecordingNotifier>();
    Notifications::useNotifier(notifier);
    m_window->window->resize(width, 800);
    ConversationsScreen *list = open();
    QTRY_VERIFY(list->isLive());
    const qint64 id = list->tab(0)->model()->idAt(0);
    list->goTo(ConversationsDrawer::Entry::Contacts);
    QTRY_VERIFY(qobject_cast<ContactsScreen *>(m_window->navigator->top()));

    emit Notifications::events()->activated(
        NotifiedConversation{m_record.id, m_record.accounts.first().id, id});
    ChatScreen *chat = nullptr;
    QTRY_VERIFY((chat = list->openChat()) && chat->isVisible());
    QVERIFY(chat->isSeen());
    QTRY_COMPARE(markReads(id), 1);
    m_standin->cable().broadcast(QStringLiteral("message.created"), incoming(9101, id));
    QTRY_VERIFY(!chat->messages().isEmpty() && chat->messages().last().id == 9101);
    QVERIFY(notifier->shown.isEmpty());
    // Widened, the chat goes beside the list and stays in view: Contatos gives way.
    m_window->window->resize(1280, 800);
    QTRY_COMPARE(list->chatPane()->chat(), chat);
    QTRY_COMPARE(m_window->navigator->top(), list);
    QVERIFY(chat->isSeen());

    // Covered, it is not seen: the next message is notified, and it is read once it shows.
    // Read once more when it showed again beside the list after the window widened. Marks
    // closer together than the throttle's 5 s go as one at its end.
    const int reads = width < ConversationsScreen::wideWidth ? 2 : 1;
    QTRY_COMPARE_WITH_TIMEOUT(markReads(id), reads, 12000);
    list->goTo(ConversationsDrawer::Entry::Contacts);
    QTRY_VERIFY(qobject_cast<ContactsScreen *>(m_window->navigator->top()));
    QVERIFY(!chat->isSeen());
    m_standin->cable().broadcast(QStringLiteral("message.created"), incoming(9102, id));
    QTRY_COMPARE(notifier->shown.size(), 1);
    QCOMPARE(markReads(id), reads);
    m_window->navigator->pop();
    QTRY_VERIFY(chat->isSeen());
    QTRY_COMPARE_WITH_TIMEOUT(markReads(id), reads + 1, 12000);
}

// A server removed while one of its chats is out in a window: the window closes before the
// server goes, its connection ends, and no draft of it is left on disk or written after.
void WorkspaceTest::removingTheServerClosesItsWindowsFirst() {
    m_window->window->resize(1280, 800);
    ConversationsScreen *list = open();
    QTRY_VERIFY(list->isWide() && list->isLive());
    const qint64 id = list->tab(0)->model()->idAt(0);
    emit list->tab(0)->view()->tapped(id);
    QTRY_VERIFY(list->chatPane()->chat());
    ChatScreen *chat = list->chatPane()->chat();
    chat->composer()->field()->insertPlainText(QStringLiteral("ainda digitando"));
    chat->popOut();
    QTRY_VERIFY(ChatWindow::find(m_record.id, m_record.accounts.first().id, id));

    list->goTo(ConversationsDrawer::Entry::SwitchServer);
    ServersScreen *servers = nullptr;
    QTRY_VERIFY((servers = qobject_cast<ServersScreen *>(m_window->navigator->top())));
    QTRY_VERIFY(servers->findChild<ServerCard *>());
    QTest::mouseClick(servers->findChild<ServerCard *>()->findChild<QToolButton *>(
                          QStringLiteral("removeServerButton")),
                      Qt::LeftButton);
    QAbstractButton *remove = nullptr;
    QTRY_VERIFY(m_window->navigator->top() != servers);
    for (QAbstractButton *button : m_window->navigator->top()->findChildren<QAbstractButton *>())
        if (button->text() == QStringLiteral("Remover"))
            remove = button;
    QVERIFY(remove);
    QSignalSpy loaded(servers, &ServersScreen::loadFinished);
    QTest::mouseClick(remove, Qt::LeftButton);
    QVERIFY(loaded.wait());

    QVERIFY(!ChatWindow::find(m_record.id, m_record.accounts.first().id, id));
    QTRY_VERIFY(m_standin->cable().openConnections().isEmpty());
    QTest::qWait(DraftKeeper::quietTime.count() * 2);
    QCOMPARE(QDirIterator(m_drafts->path(), QDir::Files, QDirIterator::Subdirectories).hasNext(),
             false);
}

// A chat popped out of one account, while the main window went on to another: its keys to go
// back find no list of its account there, so it stays in its window, whole, and says why.
void WorkspaceTest::aChatOfAnotherAccountStaysOutAndSaysWhy() {
    m_window->window->resize(1280, 800);
    ConversationsScreen *list = open();
    QTRY_VERIFY(list->isWide() && list->isLive());
    const qint64 accountId = m_record.accounts.first().id;
    const qint64 id = list->tab(0)->model()->idAt(0);
    emit list->tab(0)->view()->tapped(id);
    QTRY_VERIFY(list->chatPane()->chat());
    ChatScreen *chat = list->chatPane()->chat();
    chat->composer()->field()->insertPlainText(QStringLiteral("ainda digitando"));
    chat->popOut();
    ChatWindow *window = nullptr;
    QTRY_VERIFY((window = ChatWindow::find(m_record.id, accountId, id)));

    QTest::mouseClick(list->appBar()->findChild<QWidget *>(QStringLiteral("accountTitle")),
                      Qt::LeftButton);
    const auto otherAccount = [this]() -> QAbstractButton * {
        for (QAbstractButton *button : m_window->window->findChildren<QAbstractButton *>())
            if (button->isVisible() &&
                (button->accessibleName() == QStringLiteral("Loja Aurora Modas") ||
                 button->text() == QStringLiteral("Loja Aurora Modas")))
                return button;
        return nullptr;
    };
    QAbstractButton *other = nullptr;
    QTRY_VERIFY((other = otherAccount()));
    other->click();
    QTRY_VERIFY(list->account().id != accountId);

    chat->composer()->field()->setFocus();
    QTest::keyClick(chat->composer()->field(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    Toast *toast = nullptr;
    QTRY_VERIFY((toast = window->findChild<Toast *>()));
    QVERIFY(toast->text().startsWith(QStringLiteral("A janela principal mostra outra conta")));
    QCOMPARE(window->chat(), chat);
    QVERIFY(!list->chatPane()->chat());
    QCOMPARE(chat->composer()->text(), QStringLiteral("ainda digitando"));
    QVERIFY(chat->isConnected());
}

// The characters a Brazilian ABNT2 keyboard types with AltGr, which Windows reports as Ctrl+Alt:
// no shortcut may take one of them, nor hold Ctrl and Alt at all.
void WorkspaceTest::shortcutsLeaveAltGrToTheKeyboard_data() {
    QTest::addColumn<QKeySequence>("altGr");
    QTest::addColumn<QString>("types");
    const std::pair<Qt::Key, const char *> layout[] = {
        {Qt::Key_Q, "/"},     {Qt::Key_W, "?"},           {Qt::Key_E, "°"},
        {Qt::Key_1, "¹"},     {Qt::Key_2, "²"},           {Qt::Key_3, "³"},
        {Qt::Key_4, "£"},     {Qt::Key_5, "¢"},           {Qt::Key_6, "¬"},
        {Qt::Key_Equal, "§"}, {Qt::Key_BracketLeft, "ª"}, {Qt::Key_BracketRight, "º"},
        {Qt::Key_C, "₢"},
    };
    // Each row is named after the character it protects; the Q entry, for example, becomes
    // Ctrl+Alt+Q under the name "/".
    for (const auto &[key, typed] : layout)
        QTest::newRow(typed) << QKeySequence(Qt::CTRL | Qt::ALT | key) << QString::fromUtf8(typed);
}

void WorkspaceTest::shortcutsLeaveAltGrToTheKeyboard() {
    QFETCH(QKeySequence, altGr);
    for (const ShortcutTable::Entry &entry : ShortcutTable::all()) {
        QVERIFY2(entry.keys != altGr, qPrintable(entry.keysText));
        // The second check is wider than the first: Ctrl+Alt with a key absent from the layout
        // passes the comparison but fails here. Ctrl+Shift+O passes both, as it holds no Alt.
        const Qt::KeyboardModifiers held = entry.keys[0].keyboardModifiers();
        QVERIFY2(!(held & Qt::ControlModifier && held & Qt::AltModifier),
                 qPrintable(entry.keysText));
    }
}

// Each binding of the table does what F1 says it does.
void WorkspaceTest::everyShortcutActs() {
    using ShortcutTable::Action;
    const auto press = [this](Action action) {
        const QKeyCombination keys = ShortcutTable::keys(action)[0];
        QWidget *focus =
            QApplication::focusWidget() ? QApplication::focusWidget() : m_window->window;
        QTest::keyClick(focus, keys.key(), keys.keyboardModifiers());
    };
    m_window->window->resize(1280, 800);
    ConversationsScreen *list = open();
    QTRY_VERIFY(list->isWide());
    QVERIFY(QTest::qWaitForWindowActive(m_window->window));
    list->tab(0)->view()->setFocus();

    press(Action::SecondTab);
    QCOMPARE(list->appBar()->tabBar()->currentIndex(), 1);
    press(Action::ThirdTab);
    QCOMPARE(list->appBar()->tabBar()->currentIndex(), 2);
    press(Action::FirstTab);
    QCOMPARE(list->appBar()->tabBar()->currentIndex(), 0);

    press(Action::SearchList);
    QVERIFY(list->appBar()->isSearchOpen());
    QTRY_VERIFY(list->appBar()->searchField()->hasFocus());
    list->appBar()->setSearchOpen(false);
    list->tab(0)->view()->setFocus();

    // The switcher finds a conversation by its contact and opens it beside the list.
    const qint64 wantedId = list->tab(2)->model()->idAt(3);
    const QString name = list->tab(2)->model()->index(3).data().toString();
    press(Action::QuickSwitcher);
    QuickSwitcher *switcher = nullptr;
    QTRY_VERIFY((switcher = qobject_cast<QuickSwitcher *>(m_window->navigator->top())));
    switcher->field()->setText(name + QStringLiteral(" #%1").arg(wantedId));
    QCOMPARE(switcher->list()->count(), 1);
    QTest::keyClick(switcher->field(), Qt::Key_Return);
    QTRY_VERIFY(list->chatPane()->chat() && list->chatPane()->chat()->conversationId() == wantedId);

    // ... and a screen by its name.
    press(Action::QuickSwitcher);
    QTRY_VERIFY((switcher = qobject_cast<QuickSwitcher *>(m_window->navigator->top())));
    switcher->field()->setText(QStringLiteral("ajust"));
    QCOMPARE(switcher->list()->count(), 1);
    QTest::keyClick(switcher->field(), Qt::Key_Escape);
    QTRY_COMPARE(m_window->navigator->top(), list);

    // From the chat beside it, the list's next and previous conversations open in its place.
    list->chatPane()->chat()->composer()->field()->setFocus();
    press(Action::ThirdTab);
    QCOMPARE(list->appBar()->tabBar()->currentIndex(), 2);
    press(Action::NextConversation);
    QTRY_VERIFY(list->chatPane()->chat() &&
                list->chatPane()->chat()->conversationId() == list->tab(2)->model()->idAt(4));
    list->chatPane()->chat()->composer()->field()->setFocus();
    press(Action::PreviousConversation);
    QTRY_VERIFY(list->chatPane()->chat() && list->chatPane()->chat()->conversationId() == wantedId);

    // The daily actions on the open chat, with the requests and sheets of its menu.
    const auto sent = [this](const QByteArray &method, const QString &path, const char *body) {
        for (const RecordedRequest &request : m_standin->requests())
            if (request.method == method && request.path.endsWith(path) &&
                request.body.contains(body))
                return true;
        return false;
    };
    const QString conversationPath = QStringLiteral("/conversations/%1").arg(wantedId);
    Navigator *paneNavigator = list->chatPane()->navigator();
    QWidget *chatPage = paneNavigator->top();
    list->chatPane()->chat()->composer()->field()->setFocus();
    press(Action::ResolveOrReopen);
    QTRY_VERIFY(sent("POST", conversationPath + "/toggle_status", "resolved"));
    // Pressed again, the key reopens what it resolved.
    press(Action::ResolveOrReopen);
    QTRY_VERIFY(sent("POST", conversationPath + "/toggle_status", "\"open\""));
    press(Action::AssignToMe);
    QTRY_VERIFY(sent("POST", conversationPath + "/assignments", "assignee_id"));
    for (const Action sheet : {Action::ChatLabels, Action::SnoozeChat}) {
        list->chatPane()->chat()->composer()->field()->setFocus();
        press(sheet);
        QTRY_VERIFY(paneNavigator->top() != chatPage);
        QTest::keyClick(paneNavigator->top(), Qt::Key_Escape);
        QTRY_COMPARE(paneNavigator->top(), chatPage);
    }

    // Ctrl+W in the chat closes it.
    list->chatPane()->chat()->composer()->field()->setFocus();
    press(Action::CloseChat);
    QTRY_VERIFY(!list->chatPane()->chat());

    press(Action::Help);
    QTRY_COMPARE(m_window->navigator->top()->objectName(), QStringLiteral("shortcutsHelp"));
    const QList<QLabel *> labels = m_window->navigator->top()->findChildren<QLabel *>();
    for (const ShortcutTable::Entry &entry : ShortcutTable::all())
        QVERIFY2(
            std::any_of(labels.cbegin(), labels.cend(),
                        [&](const QLabel *label) { return label->text() == entry.description; }),
            qPrintable(entry.description));
}

void WorkspaceTest::openingAChatPutsTheCursorInItsComposer_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("poppedOut");
    QTest::newRow("over the list") << 480 << false;
    QTest::newRow("beside the list") << 1280 << false;
    QTest::newRow("in its own window") << 1280 << true;
}

// The agent can type at once, whichever way the chat shows; the list had the keyboard before.
void WorkspaceTest::openingAChatPutsTheCursorInItsComposer() {
    QFETCH(int, width);
    QFETCH(bool, poppedOut);
    m_window->window->resize(width, 800);
    ConversationsScreen *list = open();
    QTRY_COMPARE(list->isWide(), width >= 900);
    QVERIFY(QTest::qWaitForWindowActive(m_window->window));
    list->tab(0)->view()->setFocus();
    const qint64 id = list->tab(0)->model()->idAt(0);
    emit list->tab(0)->view()->tapped(id);
    ChatScreen *chat = nullptr;
    QTRY_VERIFY((chat = list->openChat()));
    if (poppedOut) {
        chat->popOut();
        QTRY_VERIFY(ChatWindow::find(m_record.id, m_record.accounts.first().id, id));
    }
    QTRY_COMPARE(chat->window()->focusWidget(), chat->composer()->field());
}

QTEST_MAIN(WorkspaceTest)
#include "tst_workspace.moc"
