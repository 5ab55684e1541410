#include "common/await_task.h"
#include "fault_matrix.h"
#include "navigator_window.h"
#include "platform/memory_preferences.h"
#include "platform/memory_secure_store.h"
#include "screens/chat/chat_composer.h"
#include "screens/chat/chat_screen.h"
#include "screens/chat/composer/composer_field.h"
#include "screens/chat/composer/round_send_button.h"
#include "services/storage.h"
#include "standin_record.h"
#include "theme.h"
#include "ui/load_error_view.h"
#include "widgets/chat_timeline_view.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using FaultMatrix::Fault;

namespace {

// Ids start at 1 and created_at grows with them, so order by id and order by time agree.
// history(30) runs from id 1 at 1700000001 with message_type 1 to id 30 at 1700000030 with
// message_type 0; the type alternates in between.
QList<QJsonObject> history(int count) {
    QList<QJsonObject> list;
    for (int id = 1; id <= count; ++id)
        list << QJsonObject{{"id", id},
                            // Three lines each, so that one page fills the window.
                            {"content", QStringLiteral("mensagem %1\nlinha\nlinha").arg(id)},
                            {"message_type", id % 2},
                            {"private", false},
                            {"created_at", 1700000000 + id},
                            {"status", "sent"}};
    return list;
}

// Keeps the order of the messages, so comparing two results also notices one that moved or appears
// twice.
QList<qint64> idsOf(const QList<ChatMessage> &messages) {
    QList<qint64> ids;
    for (const ChatMessage &message : messages)
        ids << message.id;
    return ids;
}

} // namespace

// Every request the chat makes by itself or for the composer, answered with each kind of
// failure: the timeline keeps what it showed (or shows its error view on the first load),
// a failed send says so and gives the text back, nothing turns for ever, and the stand-in's
// conversation holds the same messages.
class ChatFaultsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void chatRequests_data();
    void chatRequests();

private:
    ChatScreen *open();

    StandinServer m_server;
    std::unique_ptr<NavigatorWindow> m_window;
    std::unique_ptr<ChatwootApi> m_api;
    ServerConfig m_record;
    qint64 m_conversationId = 0;
    QString m_conversationPath;
    QTemporaryDir m_files;
};

void ChatFaultsTest::initTestCase() {
    Theme::apply();
    // Drafts typed here stay in the test's own folder.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_server.listen());
    QVERIFY(m_files.isValid());
    Storage::useBackends(std::make_shared<MemorySecureStore>(),
                         std::make_shared<MemoryPreferences>());
    m_record = standinRecord(m_server);
    m_conversationId = m_server.data().account(1)->conversations.first()["id"].toInteger();
    // One the agent may reply to, whatever the channel's window did in the demo.
    (*m_server.data().account(1)->conversation(m_conversationId))["can_reply"] = true;
    m_conversationPath =
        QStringLiteral("/api/v1/accounts/1/conversations/%1").arg(m_conversationId);
}

void ChatFaultsTest::init() {
    m_server.clearOverrides();
    m_server.data().account(1)->messages[m_conversationId] = history(30);
    m_api = std::make_unique<ChatwootApi>(m_server.baseUrl(), m_server.token(), 1,
                                          FaultMatrix::shortDeadlines());
    m_window = std::make_unique<NavigatorWindow>();
    m_window->navigator->push(new QWidget);
    m_server.clearRequests();
}

void ChatFaultsTest::cleanup() {
    // The chat holds a bare pointer to the client, so the window has to go first. Left to the
    // destructor, members would go in reverse order of declaration, the client before the window.
    m_window.reset();
    m_api.reset();
}

ChatScreen *ChatFaultsTest::open() {
    ChatScreen::Inputs inputs;
    inputs.api = m_api.get();
    inputs.server = m_record;
    inputs.accountId = 1;
    inputs.conversationId = m_conversationId;
    inputs.contactId = 5;
    inputs.contactName = QStringLiteral("Maria Souza");
    inputs.myAgentId = m_record.agentId;
    auto *chat = new ChatScreen(inputs);
    // Connected before the push, so that the end of the first load cannot slip by.
    QSignalSpy loaded(chat, &ChatScreen::loaded);
    m_window->navigator->push(chat);
    // QVERIFY returns without a value and so cannot be used in a function that returns a pointer.
    // A load that never ends is only warned about here, and the caller's check of isLoading()
    // fails the row.
    if (!loaded.wait(5000))
        qWarning("the first load did not end");
    return chat;
}

void ChatFaultsTest::chatRequests_data() {
    QTest::addColumn<QString>("request");
    QTest::addColumn<int>("fault");
    // chatRequests() compares these names literally and groups the sends by their prefix "send". A
    // name that fits no branch would be checked like "mark read".
    for (const char *request : {"load", "older page", "mark read", "send text", "send file"})
        for (const auto &[name, fault] : FaultMatrix::all())
            QTest::addRow("%s, %s", request, name) << QString::fromLatin1(request) << int(fault);
}

void ChatFaultsTest::chatRequests() {
    QFETCH(QString, request);
    QFETCH(int, fault);
    const QString messagesPath = m_conversationPath + "/messages";
    const bool sending = request.startsWith(u"send");
    const bool bodyOnly = Fault(fault) == Fault::Truncated || Fault(fault) == Fault::WrongShape;
    // Reading marks the conversation seen on the server; its messages are what must stay.
    const auto messagesKept = [this, before = m_server.data().account(1)->messages] {
        return m_server.data().account(1)->messages == before;
    };

    if (request == u"load")
        FaultMatrix::inject(m_server, "GET", messagesPath, Fault(fault));
    else if (request == u"mark read")
        FaultMatrix::inject(m_server, "POST", m_conversationPath + "/update_last_seen",
                            Fault(fault));
    ChatScreen *chat = open();
    // Once live, a chat whose load failed reads again by itself; the fault answers that too.
    QTRY_VERIFY(chat->isConnected());
    QTRY_VERIFY(!chat->isLoading());
    QVERIFY(!FaultMatrix::spinning(m_window->window));
    if (request == u"load") {
        if (!bodyOnly || chat->hasError()) {
            QCOMPARE(chat->currentPage(), chat->errorView());
            QVERIFY(!chat->errorText().isEmpty());
        }
        QVERIFY(FaultMatrix::toastText(m_window->window).isEmpty());
        QVERIFY(messagesKept());
        return;
    }
    QCOMPARE(chat->currentPage(), chat->timeline());
    const QList<qint64> shown = idsOf(chat->messages());
    QCOMPARE(shown.size(), 20);

    if (request == u"older page") {
        FaultMatrix::inject(m_server, "GET", messagesPath, Fault(fault));
        QSignalSpy older(chat, &ChatScreen::olderLoaded);
        chat->timeline()->setOffset(chat->timeline()->maxOffset());
        QVERIFY(older.wait(5000));
        QVERIFY(!chat->isLoadingOlder());
        QVERIFY(!FaultMatrix::spinning(m_window->window));
        // A reply of another shape reads as an empty list, and so as the last page.
        QCOMPARE(chat->hasMore(), Fault(fault) != Fault::WrongShape);
        QCOMPARE(idsOf(chat->messages()), shown);
    } else if (sending) {
        FaultMatrix::inject(m_server, "POST", messagesPath, Fault(fault));
        ChatComposer *composer = chat->composer();
        QSignalSpy finished(composer, &ChatComposer::sendFinished);
        if (request == u"send text") {
            composer->field()->setFocus();
            composer->field()->setTextWithCursorAtEnd("Olá, tudo bem?");
            QTest::mouseClick(composer->actionButton(), Qt::LeftButton);
        } else {
            const QString path = m_files.filePath("nota.txt");
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("conteúdo") > 0);
            file.close();
            composer->_sendFile(path);
        }
        QVERIFY(finished.wait(5000));
        QVERIFY(!composer->actionButton()->isBusy());
        if (!bodyOnly) {
            QCOMPARE(FaultMatrix::toastText(m_window->window),
                     request == u"send text" ? QStringLiteral("Falha ao enviar mensagem")
                                             : QStringLiteral("Falha ao enviar anexo"));
            if (request == u"send text")
                QCOMPARE(composer->text(), QStringLiteral("Olá, tudo bem?"));
        }
        // One tap, one message: a lost connection must not send it again.
        QCOMPARE(FaultMatrix::countOf(m_server, "POST", messagesPath), 1);
    } else {
        // A failed mark-read is not the agent's business.
        QVERIFY(FaultMatrix::toastText(m_window->window).isEmpty());
    }
    QVERIFY(!chat->isLoading());
    QVERIFY(!FaultMatrix::spinning(m_window->window));
    QVERIFY(messagesKept());
}

QTEST_MAIN(ChatFaultsTest)
#include "tst_faults_chat.moc"
