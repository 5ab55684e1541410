#include "common/await_task.h"
#include "conversations_opener.h"
#include "platform/memory_preferences.h"
#include "platform/memory_secure_store.h"
#include "screens/chat/chat_composer.h"
#include "screens/chat/chat_screen.h"
#include "screens/chat/chat_window.h"
#include "screens/chat/composer/composer_field.h"
#include "screens/chat/message_actions_sheet.h"
#include "screens/conversations/chat_pane.h"
#include "screens/conversations/conversation_tab.h"
#include "screens/conversations/conversations_screen.h"
#include "screens/navigator_window.h"
#include "screens/standin_record.h"
#include "services/draft_store.h"
#include "services/notifications.h"
#include "services/storage.h"
#include "session/account_session.h"
#include "session/outbox.h"
#include "session/outbox_file.h"
#include "standin_cable.h"
#include "standin_server.h"
#include "ui/load_error_view.h"
#include "ui/sheet_menu_row.h"
#include "widgets/chat_timeline_model.h"
#include "widgets/chat_timeline_view.h"
#include "widgets/conversation_list_model.h"
#include "widgets/conversation_list_view.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

// Sending from a chat of the running app: the message shows at once and goes whatever becomes
// of the chat's window; a chat that could not load loads once the connection is back.
class ChatSendingTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void aSendShowsAtOnceAndOutlivesItsWindows();
    void anErrorPageLoadsAgainWhenTheConnectionIsBack();
    void aRefusedSendSaysWhyAndAClickSendsItAgain();

private:
    ConversationsScreen *open();
    ChatScreen *openChat(ConversationsScreen *list, qint64 conversationId);
    QString messagesPath(qint64 conversationId) const;
    QList<QJsonObject> serverMessages(qint64 conversationId) const;

    std::unique_ptr<StandinServer> m_standin;
    std::unique_ptr<NavigatorWindow> m_window;
    std::unique_ptr<QTemporaryDir> m_folder;
    ServerConfig m_record;
};

void ChatSendingTest::init() {
    m_standin = std::make_unique<StandinServer>();
    QVERIFY(m_standin->listen());
    Storage::useBackends(std::make_shared<MemorySecureStore>(),
                         std::make_shared<MemoryPreferences>());
    Notifications::useNotifier(std::make_shared<SilentNotifier>());
    m_folder = std::make_unique<QTemporaryDir>();
    DraftStore::setFolder(m_folder->filePath("drafts"));
    OutboxFile::setFolder(m_folder->filePath("outbox"));
    m_record = standinRecord(*m_standin);
    TestAwait::await(Storage::upsertServer(m_record));
    m_window = std::make_unique<NavigatorWindow>();
    m_window->window->resize(1280, 800);
}

void ChatSendingTest::cleanup() {
    m_window.reset();
    for (QWidget *window : QApplication::topLevelWidgets())
        if (qobject_cast<ChatWindow *>(window))
            delete window;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Notifications::resetNotifier();
    Storage::resetBackends();
    m_standin.reset();
}

ConversationsScreen *ChatSendingTest::open() {
    ConversationsScreen::Tuning tuning;
    tuning.reconnectDelay = 100ms;
    return openConversations(m_window->navigator, m_record, m_record.accounts.first(), tuning);
}

ChatScreen *ChatSendingTest::openChat(ConversationsScreen *list, qint64 conversationId) {
    emit list->tab(0)->view()->tapped(conversationId);
    if (!QTest::qWaitFor([&] { return list->chatPane()->chat() != nullptr; }))
        return nullptr;
    ChatScreen *chat = list->chatPane()->chat();
    return QTest::qWaitFor([&] { return !chat->isLoading(); }) ? chat : nullptr;
}

QString ChatSendingTest::messagesPath(qint64 conversationId) const {
    return QStringLiteral("/api/v1/accounts/%1/conversations/%2/messages")
        .arg(m_record.accounts.first().id)
        .arg(conversationId);
}

QList<QJsonObject> ChatSendingTest::serverMessages(qint64 conversationId) const {
    return m_standin->data().account(m_record.accounts.first().id)->messages.value(conversationId);
}

// Enter puts the reply in the timeline as pending and frees the field at once, while the
// server takes a second to answer; a file follows it. The chat then goes to a window of its
// own, which closes with the main window before either answer: both still arrive, once.
void ChatSendingTest::aSendShowsAtOnceAndOutlivesItsWindows() {
    ConversationsScreen *list = open();
    QTRY_VERIFY(list->isLive());
    const qint64 id = list->tab(0)->model()->idAt(0);
    ChatScreen *chat = openChat(list, id);
    QVERIFY(chat);
    QTRY_VERIFY(chat->isConnected());
    const int before = int(serverMessages(id).size());
    RouteOverride late;
    late.delayMs = 1000;
    m_standin->overrideRoute("POST", messagesPath(id), late);

    ComposerField *field = chat->composer()->field();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("resposta curta"));
    QTest::keyClick(field, Qt::Key_Return);
    ChatTimelineModel *model = chat->model();
    const ChatMessage pending = model->at(model->rowCount() - 1);
    QCOMPARE(pending.body, QStringLiteral("resposta curta"));
    QCOMPARE(pending.deliveryStatus, QStringLiteral("progress"));
    QCOMPARE(model->index(model->rowCount() - 1).data(Qt::AccessibleDescriptionRole).toString(),
             QStringLiteral("Enviando"));
    QVERIFY(!chat->composer()->isSending());
    QVERIFY(field->toPlainText().isEmpty());

    const QString path = m_folder->filePath("foto.png");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(256 * 1024, 'x'));
    file.close();
    chat->composer()->_sendFile(path);
    QCOMPARE(model->at(model->rowCount() - 1).attachments.size(), qsizetype(1));
    QPointer<Outbox> outbox = AccountSession::owning(chat->inputs().api)->outbox();
    QCOMPARE(outbox->entries().size(), qsizetype(2));

    chat->popOut();
    QPointer<ChatWindow> window;
    QTRY_VERIFY((window = ChatWindow::find(m_record.id, m_record.accounts.first().id, id)));
    window->close();
    delete window.data();
    m_window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The session lives on for its sends, and ends with the last of them.
    QTRY_VERIFY_WITH_TIMEOUT(!outbox, 10000);
    const QList<QJsonObject> after = serverMessages(id);
    QCOMPARE(after.size(), before + 2);
    QCOMPARE(after.at(before).value("content").toString(), QStringLiteral("resposta curta"));
    QCOMPARE(after.at(before + 1).value("attachments").toArray().size(), 1);
}

// The chat opens while the connection is down: its messages get no answer and it shows its
// error page. When the connection comes up, it loads them by itself, without a press of its
// retry.
void ChatSendingTest::anErrorPageLoadsAgainWhenTheConnectionIsBack() {
    ConversationsScreen *list = open();
    QTRY_VERIFY(list->isLive());
    const qint64 id = list->tab(0)->model()->idAt(0);
    m_standin->cable().setRefusing(true);
    m_standin->cable().abortAll();
    QTRY_VERIFY(!list->isLive());
    RouteOverride unanswered;
    unanswered.drop = true;
    m_standin->overrideRoute("GET", messagesPath(id), unanswered);
    ChatScreen *chat = openChat(list, id);
    QVERIFY(chat);
    QCOMPARE(chat->currentPage(), chat->errorView());
    QVERIFY(!chat->isConnected());

    m_standin->clearOverrides();
    m_standin->cable().setRefusing(false);
    QTRY_VERIFY_WITH_TIMEOUT(chat->isConnected(), 10000);
    QTRY_VERIFY(chat->currentPage() == static_cast<QWidget *>(chat->timeline()));
    QVERIFY(!chat->messages().isEmpty());
}

// The server refuses a reply: its row says why to a screen reader as in the sheet, and a plain
// click on it offers "Tentar de novo", which sends it once the server takes it.
void ChatSendingTest::aRefusedSendSaysWhyAndAClickSendsItAgain() {
    ConversationsScreen *list = open();
    QTRY_VERIFY(list->isLive());
    const qint64 id = list->tab(0)->model()->idAt(0);
    ChatScreen *chat = openChat(list, id);
    QVERIFY(chat);
    RouteOverride refusal;
    refusal.status = 422;
    refusal.body = R"({"error":"Contato bloqueado"})";
    m_standin->overrideRoute("POST", messagesPath(id), refusal);
    ComposerField *field = chat->composer()->field();
    QTest::keyClicks(field, QStringLiteral("recusada"));
    QTest::keyClick(field, Qt::Key_Return);
    ChatTimelineModel *model = chat->model();
    const auto lastRow = [model] { return model->index(model->rowCount() - 1); };
    QTRY_COMPARE(lastRow().data(Qt::AccessibleDescriptionRole).toString(),
                 QStringLiteral("Falhou: Contato bloqueado"));

    m_standin->clearOverrides();
    ChatTimelineView *view = chat->timeline();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(lastRow()).center());
    MessageActionsSheet *sheet = nullptr;
    QTRY_VERIFY((sheet = m_window->window->findChild<MessageActionsSheet *>()));
    QCOMPARE(sheet->findChild<QLabel *>(QStringLiteral("failureReason"))->text(),
             QStringLiteral("Não entregue: Contato bloqueado"));
    SheetMenuRow *again = sheet->findChild<SheetMenuRow *>();
    QCOMPARE(again->text(), QStringLiteral("Tentar de novo"));
    again->click();
    const auto sent = [&] {
        int count = 0;
        for (const QJsonObject &message : serverMessages(id))
            count += message.value("content").toString() == QStringLiteral("recusada");
        return count;
    };
    QTRY_COMPARE(sent(), 1);
    QTRY_COMPARE(lastRow().data(Qt::AccessibleDescriptionRole).toString(),
                 QStringLiteral("Enviada"));
}

QTEST_MAIN(ChatSendingTest)
#include "tst_chat_sending.moc"
