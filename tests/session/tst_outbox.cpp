#include "screens/standin_record.h"
#include "services/chatwoot_api.h"
#include "services/chatwoot_cable.h"
#include "session/account_session.h"
#include "session/message_store.h"
#include "session/outbox.h"
#include "session/outbox_file.h"
#include "standin_cable.h"
#include "standin_server.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The account's sends: shown at once, in order, matched by echo id, refused or left waiting,
// and sent exactly once across a restart, against the stand-in server.
class OutboxTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void lateAnswersKeepTheOrderAndTheEventMakesNoDuplicate();
    void aRefusalFailsTheRowAndARetrySends();
    void withoutAnAnswerItWaitsForTheConnection();
    void aRestartSendsWhatWaitedExactlyOnce_data();
    void aRestartSendsWhatWaitedExactlyOnce();

private:
    QStringList sentContents() const;
    int posts() const;
    QString messagesPath() const;

    static constexpr qint64 conversationId = 42;
    std::unique_ptr<StandinServer> m_standin;
    std::unique_ptr<QTemporaryDir> m_folder;
    ServerConfig m_record;
};

namespace {

RouteOverride late(int delayMs) {
    RouteOverride answer;
    answer.delayMs = delayMs;
    return answer;
}

} // namespace

void OutboxTest::init() {
    m_folder = std::make_unique<QTemporaryDir>();
    OutboxFile::setFolder(m_folder->filePath(QStringLiteral("outbox")));
    m_standin = std::make_unique<StandinServer>();
    QVERIFY(m_standin->listen());
    m_record = standinRecord(*m_standin);
}

void OutboxTest::cleanup() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_standin.reset();
}

QString OutboxTest::messagesPath() const {
    return QStringLiteral("/api/v1/accounts/%1/conversations/%2/messages")
        .arg(m_record.accounts.first().id)
        .arg(conversationId);
}

// The contents of the messages the server holds for the conversation, oldest first.
QStringList OutboxTest::sentContents() const {
    QStringList contents;
    const StandinAccount *account = m_standin->data().account(m_record.accounts.first().id);
    for (const QJsonObject &message : account->messages.value(conversationId))
        if (message.value("message_type").toInt() == ChatMessage::Outgoing)
            contents.append(message.value("content").toString());
    return contents;
}

int OutboxTest::posts() const {
    int count = 0;
    for (const RecordedRequest &request : m_standin->requests())
        if (request.method == "POST" && request.path == messagesPath())
            ++count;
    return count;
}

// Two sends while the server answers each a while after it created the message, whose live
// event comes first: both show pending at once, go in order one after the other, and each
// ends as one row of the server's message.
void OutboxTest::lateAnswersKeepTheOrderAndTheEventMakesNoDuplicate() {
    std::shared_ptr<AccountSession> session =
        AccountSession::open(m_record, m_record.accounts.first());
    std::shared_ptr<MessageStore> store = session->messages(conversationId);
    QTRY_VERIFY(session->cable()->isConnected());
    m_standin->overrideRoute("POST", messagesPath(), late(300));
    Outbox *outbox = session->outbox();
    outbox->sendText(conversationId, QStringLiteral("um"), false);
    outbox->sendText(conversationId, QStringLiteral("dois"), true);
    QCOMPARE(store->pending().size(), 2);
    QCOMPARE(store->pending().at(0).body, QStringLiteral("um"));
    QCOMPARE(store->pending().at(0).deliveryStatus, QStringLiteral("progress"));
    QVERIFY(store->pending().at(1).isPrivate);
    QTRY_VERIFY(outbox->entries().isEmpty());
    QCOMPARE(sentContents().mid(sentContents().size() - 2), (QStringList{"um", "dois"}));
    QVERIFY(store->pending().isEmpty());
    QStringList shown;
    for (const ChatMessage &message : store->messages())
        shown.append(message.body);
    QCOMPARE(shown.count("um"), 1);
    QCOMPARE(shown.count("dois"), 1);
    QVERIFY(shown.indexOf("um") < shown.indexOf("dois"));
    // The replies land after the events: still one row each.
    QTest::qWait(400);
    QCOMPARE(store->messages().size(), qsizetype(2));
    const QList<RecordedRequest> requests = m_standin->requests();
    QSet<QString> echoIds;
    for (const RecordedRequest &request : requests)
        if (request.method == "POST" && request.path == messagesPath())
            echoIds.insert(QJsonDocument::fromJson(request.body).object()["echo_id"].toString());
    QCOMPARE(echoIds.size(), 2);
}

// A refused send keeps its row, failed, with the server's reason, and does not hold up the
// next one; a retry sends it.
void OutboxTest::aRefusalFailsTheRowAndARetrySends() {
    std::shared_ptr<AccountSession> session =
        AccountSession::open(m_record, m_record.accounts.first());
    std::shared_ptr<MessageStore> store = session->messages(conversationId);
    Outbox *outbox = session->outbox();
    QSignalSpy refused(outbox, &Outbox::refused);
    RouteOverride refusal;
    refusal.status = 422;
    refusal.body = R"({"error":"Contato bloqueado"})";
    m_standin->overrideRoute("POST", messagesPath(), refusal);
    const QString echoId = outbox->sendText(conversationId, QStringLiteral("recusada"), false);
    QTRY_COMPARE(refused.size(), 1);
    QVERIFY(refused.first().at(1).toString().startsWith("Falha ao enviar mensagem"));
    QCOMPARE(outbox->find(echoId)->state, OutboxEntry::State::Failed);
    QVERIFY(!outbox->find(echoId)->reason.isEmpty());
    QCOMPARE(store->pending().size(), 1);
    QCOMPARE(store->pending().first().deliveryStatus, QStringLiteral("failed"));
    QVERIFY(!outbox->isBusy());

    m_standin->clearOverrides();
    outbox->sendText(conversationId, QStringLiteral("seguinte"), false);
    QTRY_COMPARE(sentContents().count("seguinte"), 1);
    outbox->retry(echoId);
    QCOMPARE(store->pending().first().deliveryStatus, QStringLiteral("progress"));
    QTRY_VERIFY(outbox->entries().isEmpty());
    QCOMPARE(sentContents().count("recusada"), 1);
    QVERIFY(store->pending().isEmpty());
    // The file goes with the last send.
    QVERIFY(QDir(OutboxFile::folder()).isEmpty());
}

// No answer at all: the send stays pending and waits, with what follows it, until the account's
// connection comes back; then each goes once, in order.
void OutboxTest::withoutAnAnswerItWaitsForTheConnection() {
    AccountSession::Tuning tuning;
    tuning.reconnectDelay = std::chrono::milliseconds(100);
    tuning.outboxRetryDelay = std::chrono::hours(1);
    std::shared_ptr<AccountSession> session =
        AccountSession::open(m_record, m_record.accounts.first(), tuning);
    std::shared_ptr<MessageStore> store = session->messages(conversationId);
    QTRY_VERIFY(session->cable()->isConnected());
    RouteOverride dropped;
    dropped.drop = true;
    m_standin->overrideRoute("POST", messagesPath(), dropped);
    Outbox *outbox = session->outbox();
    QSignalSpy refused(outbox, &Outbox::refused);
    outbox->sendText(conversationId, QStringLiteral("primeira"), false);
    outbox->sendText(conversationId, QStringLiteral("segunda"), false);
    QTRY_COMPARE(outbox->waitingCount(conversationId), 2);
    QCOMPARE(store->pending().size(), 2);
    QCOMPARE(store->pending().first().deliveryStatus, QStringLiteral("progress"));
    QCOMPARE(posts(), 1);

    m_standin->clearOverrides();
    m_standin->cable().abortAll();
    QTRY_VERIFY(outbox->entries().isEmpty());
    QCOMPARE(sentContents().mid(sentContents().size() - 2), (QStringList{"primeira", "segunda"}));
    QVERIFY(store->pending().isEmpty());
    QVERIFY(refused.isEmpty());
}

void OutboxTest::aRestartSendsWhatWaitedExactlyOnce_data() {
    QTest::addColumn<bool>("reachedServer");
    QTest::addColumn<int>("laterMessages");
    QTest::addRow("no answer, never arrived") << false << 0;
    QTest::addRow("arrived, the app stopped before the answer") << true << 0;
    // More than a page of the customer's came after it: the look-up reads further back.
    QTest::addRow("arrived, then 45 messages of the customer") << true << 45;
}

// The app stops (nothing more is written) while a send waits for the connection, or while its
// answer is on its way; started again, it sends the message if, and only if, the server does
// not have it.
void OutboxTest::aRestartSendsWhatWaitedExactlyOnce() {
    QFETCH(bool, reachedServer);
    QFETCH(int, laterMessages);
    const Outbox::Account account{m_record.id, m_record.accounts.first().id, m_record.agentId};
    auto api = std::make_unique<ChatwootApi>(m_record.baseUrl(), m_record.token, account.accountId);
    auto outbox = std::make_unique<Outbox>(api.get(), account);
    RouteOverride dropped;
    dropped.drop = true;
    if (reachedServer)
        m_standin->overrideRoute("POST", messagesPath(), late(60000));
    else
        m_standin->overrideRoute("POST", messagesPath(), dropped);
    const QString echoId = outbox->sendText(conversationId, QStringLiteral("só uma vez"), false);
    QDir folder(OutboxFile::folder());
    QCOMPARE(folder.entryList(QDir::Files).size(), 1);
    const QString file = folder.filePath(folder.entryList(QDir::Files).first());
#ifndef Q_OS_WIN
    // Windows keeps it in the user's own local app data; permission bits are Unix's.
    QCOMPARE(QFile::permissions(file) & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);
#endif
    QTRY_COMPARE(posts(), 1);
    if (!reachedServer)
        QTRY_VERIFY(outbox->waitingCount(conversationId) == 1);
    QCOMPARE(sentContents().count("só uma vez"), reachedServer ? 1 : 0);
    outbox.reset();
    api.reset();
    StandinData &data = m_standin->data();
    for (int i = 0; i < laterMessages; ++i)
        data.addMessage(*data.account(account.accountId), conversationId,
                        {{"content", QStringLiteral("e mais %1").arg(i)},
                         {"message_type", ChatMessage::Incoming},
                         {"created_at", QDateTime::currentSecsSinceEpoch()}});

    m_standin->clearOverrides();
    api = std::make_unique<ChatwootApi>(m_record.baseUrl(), m_record.token, account.accountId);
    outbox = std::make_unique<Outbox>(api.get(), account);
    QCOMPARE(outbox->entries().size(), 1);
    QCOMPARE(outbox->entries().first().echoId, echoId);
    QTRY_VERIFY(outbox->entries().isEmpty());
    QCOMPARE(sentContents().count("só uma vez"), 1);
    QCOMPARE(posts(), reachedServer ? 1 : 2);
    QVERIFY(!QFile::exists(file));
}

QTEST_GUILESS_MAIN(OutboxTest)
#include "tst_outbox.moc"
