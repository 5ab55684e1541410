// The stand-in server's REST routes, driven end to end by the real client over loopback.
#include "services/api_errors.h"
#include "services/chatwoot_api.h"
#include "standin_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTest>

#include "common/await_task.h"

#include <functional>
#include <map>
#include <memory>

using TestAwait::await;

namespace {

constexpr qint64 me = 7;           // the profile's user
constexpr qint64 adminAccount = 1; // where the profile is an administrator
constexpr qint64 agentAccount = 2; // where it is an agent

// Gives 0 for an unassigned conversation: a null or missing assignee reads through as an undefined
// value, and toInteger() turns that into 0.
qint64 assigneeOf(const QJsonObject &conversation) {
    return conversation["meta"]["assignee"]["id"].toInteger();
}

// Keeps order and duplicates, so comparing two results also compares how the lists are sorted.
QList<qint64> idsOf(const QList<QJsonObject> &objects) {
    QList<qint64> ids;
    for (const QJsonObject &object : objects)
        ids.append(object["id"].toInteger());
    return ids;
}

// The message an operation failed with; empty when it succeeded.
QString failureOf(const std::function<void()> &operation) {
    // AppError alone is turned into text; any other exception goes on to the caller and ends the
    // test.
    try {
        operation();
    } catch (const AppError &error) {
        return error.message();
    }
    return {};
}

// One call of the server's onEvent hook, without the account id; writesEmitTheirEvents checks the
// account from the payload instead.
struct Event {
    QString name;
    QJsonObject data;
};

// One write and the cable events the real server broadcasts for it, in order.
struct EventCase {
    // Also the name of the data row, so it has to be unique among the cases.
    const char *name;
    // The conversation the events must be about. For the creating case it is the id the new
    // conversation is expected to get, 49.
    qint64 conversationId;
    // Runs against the administrator's client. A QCOMPARE inside it returns from the lambda alone,
    // though it still marks the test as failed.
    std::function<void(ChatwootApi &)> write;
    // The exact sequence, compared as a whole; an empty list means the write must emit nothing.
    QStringList events;
};

const QList<EventCase> &eventCases() {
    // Built once and shared, so the index stored in a data row finds the same case when the test
    // runs.
    static const QList<EventCase> cases{
        {"resolve",
         2,
         [](ChatwootApi &a) { await(a.toggleStatus(2, "resolved")); },
         {"conversation.status_changed", "conversation.updated", "message.created"}},
        {"snooze",
         1,
         [](ChatwootApi &a) { await(a.snooze(1, QDateTime::currentDateTimeUtc().addDays(1))); },
         {"conversation.status_changed", "conversation.updated", "message.created"}},
        {"send a text",
         4,
         [](ChatwootApi &a) { await(a.sendText(4, "Bom dia!", false)); },
         {"message.created"}},
        {"assign an agent",
         3,
         [](ChatwootApi &a) { await(a.assign(3, 4)); },
         {"assignee.changed", "conversation.updated", "message.created"}},
        {"assign a team",
         1,
         [](ChatwootApi &a) { await(a.assignTeam(1, 2)); },
         {"team.changed", "conversation.updated", "message.created"}},
        {"set labels",
         1,
         [](ChatwootApi &a) { await(a.setConversationLabels(1, {"vip"})); },
         {"conversation.updated"}},
        {"set attributes",
         1,
         [](ChatwootApi &a) {
             // Changing attributes leaves no activity message behind, so one conversation.updated
             // is the whole expectation, unlike an assignment, which also creates a message.
             await(a.updateConversationAttributes(1, QJsonObject{{"motivo", "Compra"}}));
         },
         {"conversation.updated"}},
        {"create a conversation",
         49,
         [](ChatwootApi &a) { QCOMPARE(await(a.createConversation(101, 2, "crm-101")), 49); },
         {"conversation.created"}},
        {"mark read", 1, [](ChatwootApi &a) { await(a.markRead(1)); }, {}},
    };
    return cases;
}

} // namespace

// Each test and each data row starts a fresh server with its demo data, so fixed ids such as
// conversation 6 or contact 101 hold whatever earlier tests wrote. Tests go through api() for what
// the client offers and through send() for statuses, headers and error bodies; a few look straight
// into the server's data.
class TstStandinRoutes : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void resolvingMovesAConversationOutOfTheOpenList();
    void listsHonourTheirQuery_data();
    void listsHonourTheirQuery();
    void sentTextBecomesTheLatestMessage();
    void uploadedFileIsServedBack_data();
    void uploadedFileIsServedBack();
    void mediaAnswersRanges_data();
    void mediaAnswersRanges();
    void createdRecordsAppearAndDeletedOnesGo();
    void deletedLabelLeavesConversations();
    void membersAreReplaced();
    void contactUpdateMergesAttributesAndChecksThePhone();
    void contactListsHonourTheirQuery();
    void agentGets401ForAdministratorWrites();
    void availabilityIsKeptPerAccount();
    void writesEmitTheirEvents_data();
    void writesEmitTheirEvents();

private:
    ChatwootApi &api(qint64 accountId = adminAccount);
    // Returns once the reply has finished. The caller owns the reply and has to drop it before
    // cleanup() destroys the network manager.
    std::unique_ptr<QNetworkReply> send(const QByteArray &method, const QString &pathOrUrl,
                                        const QByteArray &body = {}, const QByteArray &range = {});
    // Reads the body to its end, so it can be used once per reply.
    static QJsonObject jsonOf(QNetworkReply *reply);

    // First of the members, so it is destroyed last, after the clients and the manager that talk
    // to it.
    std::unique_ptr<StandinServer> m_server;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::map<qint64, std::unique_ptr<ChatwootApi>> m_apis;
    QList<Event> m_events;
};

// Qt Test calls this before every data row too. The hook is installed after the server is up, so
// m_events holds what the test itself causes.
void TstStandinRoutes::init() {
    m_server = std::make_unique<StandinServer>();
    QVERIFY(m_server->listen());
    m_network = std::make_unique<QNetworkAccessManager>();
    m_events.clear();
    m_server->data().onEvent = [this](qint64, const QString &name, const QJsonObject &data) {
        m_events.append({name, data});
    };
}

// Clients and network manager go before the server they are connected to. Clearing the clients
// also matters for the next test, whose server has its own address.
void TstStandinRoutes::cleanup() {
    m_apis.clear();
    m_network.reset();
    m_server.reset();
}

ChatwootApi &TstStandinRoutes::api(qint64 accountId) {
    // The first use of an account inserts an empty pointer, filled just below. The returned
    // reference survives later insertions, which agentGets401ForAdministratorWrites relies on when
    // it keeps one.
    std::unique_ptr<ChatwootApi> &client = m_apis[accountId];
    if (!client)
        client = std::make_unique<ChatwootApi>(m_server->baseUrl(), m_server->token(), accountId);
    return *client;
}

// A request outside the client, for what the client does not show: status lines, error
// bodies, ranges.
std::unique_ptr<QNetworkReply> TstStandinRoutes::send(const QByteArray &method,
                                                      const QString &pathOrUrl,
                                                      const QByteArray &body,
                                                      const QByteArray &range) {
    // Takes either a path on this server, such as /api/v1/..., or a complete address, such as the
    // data_url of an attachment.
    const QString url = pathOrUrl.startsWith(u'/') ? m_server->baseUrl() + pathOrUrl : pathOrUrl;
    QNetworkRequest request{QUrl(url)};
    request.setRawHeader("api_access_token", m_server->token().toUtf8());
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    // No Range header at all when none is given, since an empty one would be a different request.
    if (!range.isEmpty())
        request.setRawHeader("Range", range);
    std::unique_ptr<QNetworkReply> reply(m_network->sendCustomRequest(request, method, body));
    // A reply that has already finished will not signal again, and a loop started for it would not
    // end.
    if (!reply->isFinished()) {
        QEventLoop loop;
        connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return reply;
}

// A body that is not a JSON object gives an empty one, which then fails the comparison in the
// test.
QJsonObject TstStandinRoutes::jsonOf(QNetworkReply *reply) {
    return QJsonDocument::fromJson(reply->readAll()).object();
}

// Gives 0 when no HTTP answer came at all, because the attribute is then unset.
static int statusOf(QNetworkReply *reply) {
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// Resolves one open conversation and follows it through the lists: out of the open one, into the
// resolved one, with each count changed to match.
void TstStandinRoutes::resolvingMovesAConversationOutOfTheOpenList() {
    const ConversationsPage before = await(api().conversations("all", "open"));
    QVERIFY(!before.list.isEmpty());
    const QJsonObject target = before.list.first();
    const qint64 id = target["id"].toInteger();
    // Kept from before the write, since it decides which counts must drop.
    const qint64 assignee = assigneeOf(target);

    await(api().toggleStatus(id, "resolved"));

    const ConversationsPage after = await(api().conversations("all", "open"));
    QVERIFY(!idsOf(after.list).contains(id));
    QCOMPARE(after.all(), before.all() - 1);
    // The comparison counts as 1 or 0. If the conversation was assigned to user 7, mine drops by
    // one and unassigned stays; with no assignee it is the other way round; with another agent
    // only the total drops.
    QCOMPARE(after.mine(), before.mine() - (assignee == me));
    QCOMPARE(after.unassigned(), before.unassigned() - (assignee == 0));
    const ConversationsPage resolved = await(api().conversations("all", "resolved"));
    QVERIFY(idsOf(resolved.list).contains(id));
    QCOMPARE(await(api().conversation(id))["status"].toString(), "resolved");
}

// Each row sets one kind of filter or a pair of them, and the test checks every conversation
// returned against the same values.
void TstStandinRoutes::listsHonourTheirQuery_data() {
    QTest::addColumn<QString>("assigneeType");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("label");
    QTest::addColumn<qint64>("teamId"); // 0: any team

    QTest::newRow("mine, open") << "me"
                                << "open"
                                << "" << qint64(0);
    QTest::newRow("unassigned, pending") << "unassigned"
                                         << "pending"
                                         << "" << qint64(0);
    QTest::newRow("assigned, every status") << "assigned"
                                            << "all"
                                            << "" << qint64(0);
    QTest::newRow("one label") << "all"
                               << "all"
                               << "urgente" << qint64(0);
    QTest::newRow("one team, open") << "all"
                                    << "open"
                                    << "" << qint64(1);
}

void TstStandinRoutes::listsHonourTheirQuery() {
    QFETCH(QString, assigneeType);
    QFETCH(QString, status);
    QFETCH(QString, label);
    QFETCH(qint64, teamId);

    // The table has no way to say "no team" but 0, so 0 is turned into an absent parameter here.
    const ConversationsPage page = await(api().conversations(
        assigneeType, status, label, teamId ? std::optional<qint64>(teamId) : std::nullopt));
    // An empty page would skip the loop below and pass without checking anything.
    QVERIFY(!page.list.isEmpty());
    // Starts at the largest value, so the first conversation passes the order check whatever its
    // time.
    qint64 previousActivity = std::numeric_limits<qint64>::max();
    for (const QJsonObject &conversation : page.list) {
        const qint64 assignee = assigneeOf(conversation);
        // Each check reads as "this filter was not asked for, or the conversation satisfies it",
        // so one loop serves all the rows.
        QVERIFY(assigneeType != "me" || assignee == me);
        QVERIFY(assigneeType != "unassigned" || assignee == 0);
        QVERIFY(assigneeType != "assigned" || assignee != 0);
        QVERIFY(status == "all" || conversation["status"].toString() == status);
        QVERIFY(label.isEmpty() || conversation["labels"].toArray().contains(label));
        QVERIFY(!teamId || conversation["meta"]["team"]["id"].toInteger() == teamId);
        const qint64 activity = conversation["last_activity_at"].toInteger();
        QVERIFY(activity <= previousActivity); // newest activity first
        previousActivity = activity;
    }
    // The counts cover every assignee kind; the page is the first 25 of its own kind.
    const qint64 ofThisKind = assigneeType == "me"           ? page.mine()
                              : assigneeType == "unassigned" ? page.unassigned()
                              : assigneeType == "assigned"   ? page.all() - page.unassigned()
                                                             : page.all();
    // With 40 conversations of the kind the page must hold 25, and with 7 it must hold 7. A count
    // that ignored the filters would break this.
    QCOMPARE(page.list.size(), qMin<qint64>(ofThisKind, 25));
    // No conversation is both mine and unassigned; what is left over belongs to other agents.
    QVERIFY(page.mine() + page.unassigned() <= page.all());

    // The filter endpoint agrees with the index about one agent's conversations.
    const QList<QJsonObject> byAgent = await(api().conversationsByAgent(me));
    const ConversationsPage mine = await(api().conversations("me", "all"));
    // Both the set and the order have to agree, since the ids are compared as lists.
    QCOMPARE(idsOf(byAgent), idsOf(mine.list));
}

// Sends a text and checks it in every place it should show: the end of the history, the
// conversation's own preview, and the top of the list.
void TstStandinRoutes::sentTextBecomesTheLatestMessage() {
    const qint64 id = 6;
    const QString text = QStringLiteral("Já verifiquei o pedido, *chega amanhã*!");
    await(api().sendText(id, text, false));

    const QList<QJsonObject> messages = await(api().messages(id));
    // At least two, because the paging check below needs the message before the new one; at most
    // 20, the size of one page.
    QVERIFY(messages.size() >= 2 && messages.size() <= 20);
    const QJsonObject sent = messages.last();
    QCOMPARE(sent["content"].toString(), text);
    QCOMPARE(sent["message_type"].toInt(), 1);
    QCOMPARE(sent["private"].toBool(), false);
    QCOMPARE(sent["sender"]["id"].toInteger(), me);
    QCOMPARE(sent["sender"]["type"].toString(), "user");
    // The key must be missing altogether, not present with an empty list.
    QVERIFY(!sent.contains("attachments"));

    // Older history pages by id and keeps ascending order.
    const QList<QJsonObject> older = await(api().messages(id, sent["id"].toInteger()));
    // Asking for what precedes the new message must give a page that ends with the one just before
    // it, so neither the new message is repeated nor its neighbour skipped.
    QCOMPARE(older.last()["id"], messages.at(messages.size() - 2)["id"]);
    for (qsizetype i = 1; i < older.size(); ++i)
        QVERIFY(older.at(i)["id"].toInteger() > older.at(i - 1)["id"].toInteger());

    const QJsonObject conversation = await(api().conversation(id));
    QCOMPARE(conversation["messages"][0]["content"].toString(), text);
    // The new message sets the activity time of the conversation, and the lists sort by that time,
    // so the conversation must also come first below.
    QCOMPARE(conversation["last_activity_at"], sent["created_at"]);
    const ConversationsPage all = await(api().conversations("all", "all"));
    QCOMPARE(all.list.first()["id"].toInteger(), id);
}

// The type may come from the extension or from the first bytes. The rows cover both ways, and also
// names with accents, blanks and quotes.
void TstStandinRoutes::uploadedFileIsServedBack_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("start"); // the first bytes; the rest is filler
    QTest::addColumn<QString>("fileType");

    // The length is given because the bytes contain zeros: without it the array would end after
    // the first 8 of the 16.
    const QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    // An extension in capitals and no telling bytes, so the name alone has to decide, whatever its
    // case.
    QTest::newRow("image by extension") << "foto.JPG" << QByteArray() << "image";
    QTest::newRow("voice note") << "gravação.ogg" << QByteArray("OggS") << "audio";
    QTest::newRow("video") << "clipe.webm" << QByteArray() << "video";
    QTest::newRow("document") << "contrato.pdf" << QByteArray("%PDF-1.4\n") << "file";
    // The name has no extension, so the type can come from the content alone.
    QTest::newRow("image by content") << "captura de tela" << png << "image";
#ifndef Q_OS_WIN
    // Windows forbids quotes in file names, so there no attachment can carry one.
    QTest::newRow("quotes in the name") << "nota \"final\".txt" << QByteArray() << "file";
#endif
}

void TstStandinRoutes::uploadedFileIsServedBack() {
    QFETCH(QString, fileName);
    QFETCH(QByteArray, start);
    QFETCH(QString, fileType);

    // Line breaks and dashes in the bytes, as a form boundary would look.
    QByteArray bytes = start;
    // Every fiftieth step adds six bytes and each other step one, so 50 steps add 55. From an
    // empty start, 54 such rounds make 2970, one more piece makes 2976, and 24 single bytes end at
    // exactly 3000. The longer starts also end there, which the Content-Range check below needs.
    for (int i = 0; bytes.size() < 3000; ++i)
        bytes += i % 50 == 0 ? QByteArray("\r\n--\r\n") : QByteArray(1, char(i * 7));
    QTemporaryDir dir;
    const QString path = dir.filePath(fileName);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Flushes the bytes to disk before the client reads the file by its path.
    file.close();

    const qint64 id = 8;
    await(api().sendAttachment(id, path, false));

    const QJsonObject message = await(api().messages(id)).last();
    QCOMPARE(message["message_type"].toInt(), 1);
    const QJsonArray attachments = message["attachments"].toArray();
    QCOMPARE(attachments.size(), 1);
    const QJsonObject attachment = attachments.first().toObject();
    QCOMPARE(attachment["file_type"].toString(), fileType);
    QCOMPARE(attachment["message_id"], message["id"]);
    // Measured against the bytes written, so anything lost or added while the form is parsed shows
    // up here.
    QCOMPARE(attachment["file_size"].toInteger(), bytes.size());
    const QString url = attachment["data_url"].toString();
    QVERIFY2(url.startsWith(m_server->baseUrl() + "/media/"), qPrintable(url));

    const auto whole = send("GET", url);
    QCOMPARE(statusOf(whole.get()), 200);
    QCOMPARE(whole->rawHeader("Accept-Ranges"), "bytes");
    // Equal byte for byte: the dashes and line breaks inside the file were not taken for the end
    // of the form part.
    QCOMPARE(whole->readAll(), bytes);
    const auto part = send("GET", url, {}, "bytes=100-199");
    QCOMPARE(statusOf(part.get()), 206);
    QCOMPARE(part->rawHeader("Content-Range"), "bytes 100-199/3000");
    // Both ends of a range are included, so 100-199 is 100 bytes starting at offset 100.
    QCOMPARE(part->readAll(), bytes.mid(100, 100));
}

// Each row pairs a Range header with the status and the slice it must give. For rows answered with
// 200 the slice is the whole file, 0 to -1.
void TstStandinRoutes::mediaAnswersRanges_data() {
    QTest::addColumn<QByteArray>("range");
    QTest::addColumn<int>("status");
    // The slice expected for a 206, inclusive; negative positions count from the end.
    QTest::addColumn<qint64>("first");
    QTest::addColumn<qint64>("last");

    QTest::newRow("no range") << QByteArray() << 200 << qint64(0) << qint64(-1);
    QTest::newRow("from-to") << QByteArray("bytes=0-99") << 206 << qint64(0) << qint64(99);
    QTest::newRow("from") << QByteArray("bytes=1000-") << 206 << qint64(1000) << qint64(-1);
    QTest::newRow("suffix") << QByteArray("bytes=-500") << 206 << qint64(-500) << qint64(-1);
    // An end beyond the file is cut back to the last byte, and the answer is still partial.
    QTest::newRow("end past the file")
        << QByteArray("bytes=10-99999999") << 206 << qint64(10) << qint64(-1);
    // Nothing of the file lies in this range, so it is refused; the slice columns are not used in
    // this row.
    QTest::newRow("start past the file")
        << QByteArray("bytes=99999999-") << 416 << qint64(0) << qint64(0);
    // A range that cannot be parsed is ignored, and the whole file is sent as if none had been
    // asked for.
    QTest::newRow("malformed") << QByteArray("bytes=abc") << 200 << qint64(0) << qint64(-1);
}

void TstStandinRoutes::mediaAnswersRanges() {
    QFETCH(QByteArray, range);
    QFETCH(int, status);
    QFETCH(qint64, first);
    QFETCH(qint64, last);

    const QString url = m_server->data().mediaUrl("audio-1001.wav");
    const auto whole = send("GET", url);
    const QByteArray bytes = whole->readAll();
    // The rows start at byte 1000 and take the last 500, so the file has to be long enough for
    // those slices to be real parts of it.
    QVERIFY(bytes.size() > 2000);
    const qint64 size = bytes.size();

    const auto reply = send("GET", url, {}, range);
    QCOMPARE(statusOf(reply.get()), status);
    QCOMPARE(reply->rawHeader("Accept-Ranges"), "bytes");
    if (status == 416) {
        // A refused range names the full size without a slice, so a client can ask again within
        // it.
        QCOMPARE(reply->rawHeader("Content-Range"), "bytes */" + QByteArray::number(size));
        return;
    }
    // For a file of 3000 bytes the suffix row, -500 to -1, becomes 2500 to 2999, which is 500
    // bytes because both ends count.
    const qint64 from = first < 0 ? size + first : first;
    const qint64 to = last < 0 ? size + last : last;
    QCOMPARE(reply->readAll(), bytes.mid(from, to - from + 1));
    if (status == 206)
        QCOMPARE(reply->rawHeader("Content-Range"),
                 QStringLiteral("bytes %1-%2/%3").arg(from).arg(to).arg(size).toLatin1());
}

// Takes four kinds of record through one life cycle: absent, created, refused a second time,
// deleted, absent again. A new kind needs just another entry in the table.
void TstStandinRoutes::createdRecordsAppearAndDeletedOnesGo() {
    struct Kind {
        const char *name;
        // Used both to find the record and, through its value, to provoke the duplicate, so it has
        // to be the field the server keeps unique.
        const char *key; // the field that names a record
        QString value;
        std::function<void(ChatwootApi &)> create;
        std::function<QList<QJsonObject>(ChatwootApi &)> list;
        std::function<void(ChatwootApi &, qint64)> remove;
        // The full text the client shows, prefix and status included where the client adds them.
        QString duplicateFailure; // what creating it twice fails with
    };
    const QList<Kind> kinds{
        {"label", "title", "pos-venda", [](ChatwootApi &a) { await(a.createLabel("pos-venda")); },
         [](ChatwootApi &a) { return await(a.labelsFull()); },
         [](ChatwootApi &a, qint64 id) { await(a.deleteLabel(id)); },
         "Falha ao criar marcador (422): Title has already been taken"},
        {"team", "name", "retencao",
         [](ChatwootApi &a) { await(a.createTeam("retencao", "Clientes em cancelamento")); },
         [](ChatwootApi &a) { return await(a.teams()); },
         [](ChatwootApi &a, qint64 id) { await(a.deleteTeam(id)); },
         "Falha ao criar fila (422): Name has already been taken"},
        {"canned response", "short_code", "pix2",
         [](ChatwootApi &a) { await(a.createCannedResponse("pix2", "Chave Pix: 123")); },
         [](ChatwootApi &a) { return await(a.cannedResponses()); },
         [](ChatwootApi &a, qint64 id) { await(a.deleteCannedResponse(id)); },
         "Falha ao criar resposta (422): Short code has already been taken"},
        {"agent", "email", "nova.agente@ruvchat.test",
         [](ChatwootApi &a) {
             // The expected failure for a duplicate agent is the bare reason of the server,
             // without the prefix and status that the other three kinds show.
             await(a.createAgent("Nova Agente", "nova.agente@ruvchat.test", "agent"));
         },
         [](ChatwootApi &a) { return await(a.agents()); },
         [](ChatwootApi &a, qint64 id) { await(a.deleteAgent(id)); },
         "Email has already been taken"},
    };
    for (const Kind &kind : kinds) {
        // Fetches the list again on every call, so each use sees what the server holds at that
        // moment.
        const auto find = [&]() -> std::optional<QJsonObject> {
            for (const QJsonObject &record : kind.list(api())) {
                if (record[kind.key].toString() == kind.value)
                    return record;
            }
            return std::nullopt;
        };
        // Were the record in the demo data already, finding it after the creation would prove
        // nothing.
        QVERIFY2(!find(), kind.name);
        kind.create(api());
        const std::optional<QJsonObject> created = find();
        QVERIFY2(created, kind.name);
        QCOMPARE(failureOf([&] { kind.create(api()); }), kind.duplicateFailure);
        kind.remove(api(), (*created)["id"].toInteger());
        // Also shows that the refused duplicate left no second record, since one deletion was
        // enough to empty the search.
        QVERIFY2(!find(), kind.name);
    }
}

// Deleting a label has to reach the conversations that carry it, and must leave their other labels
// alone.
void TstStandinRoutes::deletedLabelLeavesConversations() {
    await(api().createLabel("pos-venda"));
    await(api().setConversationLabels(5, {"vip", "pos-venda"}));
    // The new label is on conversation 5 alone, so the filter must return that one and no other.
    QCOMPARE(idsOf(await(api().conversations("all", "all", "pos-venda")).list), QList<qint64>{5});

    qint64 labelId = 0;
    // Conversations refer to a label by title but deletion takes an id, which has to be looked up
    // in the full list.
    for (const QJsonObject &label : await(api().labelsFull())) {
        if (label["title"] == "pos-venda")
            labelId = label["id"].toInteger();
    }
    await(api().deleteLabel(labelId));
    QVERIFY(!await(api().labels()).contains("pos-venda"));
    QCOMPARE(await(api().conversationLabels(5)), QStringList{"vip"});
}

// Setting members makes the list exactly the one sent, for teams and for inboxes alike; adding
// through POST keeps those already there.
void TstStandinRoutes::membersAreReplaced() {
    await(api().setTeamMembers(1, {6, 3}));
    QCOMPARE(idsOf(await(api().teamMembers(1))), QList<qint64>({3, 6})); // sorted by name
    // Asks the server each time, since is_member is worked out for the profile's user; a team that
    // is not listed counts as no membership.
    const auto isMember = [&] {
        for (const QJsonObject &team : await(api().teams())) {
            if (team["id"] == 1)
                return team["is_member"].toBool();
        }
        return false;
    };
    // The list now holds 3 and 6, so user 7 is outside it until the next write puts 7 there alone.
    QVERIFY(!isMember());
    await(api().setTeamMembers(1, {me}));
    QVERIFY(isMember());

    await(api().setInboxMembers(1, {5}));
    QCOMPARE(idsOf(await(api().inboxMembers(1))), QList<qint64>{5});
    // POST adds, as on current servers; only PATCH makes the list exactly the one sent.
    QCOMPARE(statusOf(send("POST", "/api/v1/accounts/1/inbox_members",
                           R"({"inbox_id":1,"user_ids":[)" + QByteArray::number(me) + "]}")
                          .get()),
             200);
    // Sorted by id here, so that the check is about who is in the list and not about the order the
    // server gives.
    QList<qint64> members = idsOf(await(api().inboxMembers(1)));
    std::sort(members.begin(), members.end());
    QCOMPARE(members, (QList<qint64>{5, me}));
    // A user id that does not exist must fail the whole call with 404.
    QCOMPARE(failureOf([&] { await(api().setInboxMembers(1, {999})); }),
             "Falha ao salvar membros (404): Resource could not be found");
}

void TstStandinRoutes::contactUpdateMergesAttributesAndChecksThePhone() {
    const qint64 id = 101;
    const QJsonObject before = await(api().contact(id));
    // The update below does not send cpf, so this attribute is what tells merging from replacing.
    QVERIFY(before["custom_attributes"].toObject().contains("cpf"));

    await(api().updateContact(
        id, {{"name", "Mariana Oliveira Santos"},
             {"custom_attributes", QJsonObject{{"plano", "Empresarial"}, {"indicacao", true}}}}));
    const QJsonObject after = await(api().contact(id));
    QCOMPARE(after["name"].toString(), "Mariana Oliveira Santos");
    // The expectation starts from the old attributes and adds the two sent: cpf has to survive
    // beside the new plano and indicacao.
    QJsonObject expected = before["custom_attributes"].toObject();
    expected["plano"] = "Empresarial";
    expected["indicacao"] = true;
    QCOMPARE(after["custom_attributes"].toObject(), expected);
    QCOMPARE(after["additional_attributes"], before["additional_attributes"]);
    // Conversations show the contact as it is now.
    const QJsonObject conversation = await(api().conversation(1));
    QCOMPARE(conversation["meta"]["sender"]["name"].toString(), "Mariana Oliveira Santos");

    QCOMPARE(failureOf([&] {
                 await(api().updateContact(id, {{"phone_number", "12345"}}));
             }),
             "Falha ao salvar contato (422): Phone number is invalid");
    // This number has its plus but also blanks, which the server refuses too. It is sent directly
    // to see the status and the body, where the faulty field is named.
    const auto refused =
        send("PUT", "/api/v1/accounts/1/contacts/101", R"({"phone_number":"+55 11 9999"})");
    QCOMPARE(statusOf(refused.get()), 422);
    QCOMPARE(jsonOf(refused.get()), QJsonObject({{"message", "Phone number is invalid"},
                                                 {"attributes", QJsonArray{"phone_number"}}}));
    const QJsonObject unchanged = await(api().contact(id));
    // Neither refused update may have touched the stored phone.
    QCOMPARE(unchanged["phone_number"], before["phone_number"]);
}

void TstStandinRoutes::contactListsHonourTheirQuery() {
    const QList<QJsonObject> listed = await(api().listContacts());
    // One page of contacts; the loop below then checks its order, latest activity first.
    QCOMPARE(listed.size(), 15);
    for (qsizetype i = 0; i < listed.size(); ++i) {
        const QJsonObject &contact = listed.at(i);
        QVERIFY(!contact["email"].isNull() || !contact["phone_number"].isNull() ||
                !contact["identifier"].isNull());
        if (i > 0)
            QVERIFY(contact["last_activity_at"].toInteger() <=
                    listed.at(i - 1)["last_activity_at"].toInteger());
    }

    // The query is in capitals, and contact 101 alone must come back.
    QCOMPARE(idsOf(await(api().searchContacts("MARIANA"))), QList<qint64>{101});
    // Sent directly, without the q parameter, to see how the server answers a search that has
    // nothing to look for.
    const auto noQuery = send("GET", "/api/v1/accounts/1/contacts/search?page=1");
    QCOMPARE(statusOf(noQuery.get()), 422);
    QCOMPARE(jsonOf(noQuery.get()),
             QJsonObject({{"error", "Specify search string with parameter q"}}));

    await(api().setContactLabels(102, {"vip", "retorno"}));
    QVERIFY(idsOf(await(api().filterContactsByLabel("retorno"))).contains(102));
    const qint64 count = await(api().countContactsByLabel("retorno"));
    // Compared with the length of the filtered list and not with a fixed number, so other contacts
    // with the same label do not matter.
    QCOMPARE(count, qint64(await(api().filterContactsByLabel("retorno")).size()));
}

void TstStandinRoutes::agentGets401ForAdministratorWrites() {
    // Takes the sizes from the server's own data and not through the API, so a write that was
    // refused but carried out all the same would still change the counts.
    const auto snapshot = [this] {
        const StandinAccount &account = *m_server->data().account(agentAccount);
        QJsonObject state;
        // Pairs each name with a pointer, so the lists are not copied just to read their sizes.
        for (const auto &[key, list] : {std::pair{QLatin1String("agents"), &account.agents},
                                        std::pair{QLatin1String("teams"), &account.teams},
                                        std::pair{QLatin1String("labels"), &account.labels},
                                        std::pair{QLatin1String("contacts"), &account.contacts}})
            state[key] = QJsonValue(qint64(list->size()));
        state["team 3"] = QJsonValue(qint64(account.teamMembers.value(3).size()));
        state["inbox 5"] = QJsonValue(qint64(account.inboxMembers.value(5).size()));
        return state;
    };
    const QJsonObject before = snapshot();
    ChatwootApi &agent = api(agentAccount);
    // Each write captures the agent's client by reference and runs later, inside failureOf(),
    // where its exception becomes text.
    const QList<std::pair<const char *, std::function<void()>>> writes{
        {"create label", [&] { await(agent.createLabel("novo")); }},
        {"delete label", [&] { await(agent.deleteLabel(7)); }},
        {"create agent", [&] { await(agent.createAgent("Zé", "ze@lojaaurora.test", "agent")); }},
        {"delete agent", [&] { await(agent.deleteAgent(10)); }},
        {"create team", [&] { await(agent.createTeam("nova", "")); }},
        {"delete team", [&] { await(agent.deleteTeam(4)); }},
        {"team members", [&] { await(agent.setTeamMembers(3, {me})); }},
        {"inbox members", [&] { await(agent.setInboxMembers(5, {me})); }},
        {"delete contact", [&] { await(agent.deleteContact(201)); }},
    };
    // Adding an agent shows the server's own reason; the others, the status.
    for (const auto &[name, write] : writes)
        QVERIFY2(failureOf(write).contains(QLatin1String(name) == QLatin1String("create agent")
                                               ? "not authorized"
                                               : "(401)"),
                 name);
    // One comparison after all the writes: none of them may have added or removed anything on the
    // way to its error.
    QCOMPARE(snapshot(), before);

    // Repeats one refusal directly, because the client's text does not show the whole body.
    const auto refused = send("POST", "/api/v1/accounts/2/labels", R"({"title":"x"})");
    QCOMPARE(statusOf(refused.get()), 401);
    QCOMPARE(jsonOf(refused.get()),
             QJsonObject({{"error", "You are not authorized to do this action"}}));
}

// The same user is set offline in one account and must stay online in the other, both in the
// profile and in the account's list of agents.
void TstStandinRoutes::availabilityIsKeptPerAccount() {
    await(api(agentAccount).setAvailability("offline"));
    QCOMPARE(await(api(agentAccount).myAvailability()), "offline");
    QCOMPARE(await(api(adminAccount).myAvailability()), "online");
    for (const QJsonObject &agent : await(api(agentAccount).agents())) {
        if (agent["id"] == me)
            QCOMPARE(agent["availability_status"].toString(), "offline");
    }

    // An account that does not exist has to be refused with 404, even though the availability
    // itself is one the user could choose.
    const auto unknown = send("POST", "/api/v1/profile/availability",
                              R"({"profile":{"availability":"busy","account_id":99}})");
    QCOMPARE(statusOf(unknown.get()), 404);
}

// A row carries just the position of its case, and the test looks the case up in the same shared
// list.
void TstStandinRoutes::writesEmitTheirEvents_data() {
    QTest::addColumn<int>("index");
    for (int i = 0; i < eventCases().size(); ++i)
        QTest::newRow(eventCases().at(i).name) << i;
}

void TstStandinRoutes::writesEmitTheirEvents() {
    QFETCH(int, index);
    const EventCase &write = eventCases().at(index);
    // The events are compared without waiting, so they have to be recorded by the time the write
    // has been answered.
    write.write(api());

    QStringList names;
    for (const Event &event : std::as_const(m_events)) {
        names.append(event.name);
        QCOMPARE(event.data["account_id"].toInteger(), adminAccount);
        // A message payload refers to its conversation by conversation_id, while the other events
        // carry the conversation itself, with its number in id.
        if (event.name == "message.created") {
            QCOMPARE(event.data["conversation_id"].toInteger(), write.conversationId);
            QVERIFY(event.data.contains("sender_type"));
        } else {
            // The cable shape: meta.assignee and meta.team are present, null when empty.
            QCOMPARE(event.data["id"].toInteger(), write.conversationId);
            QVERIFY(event.data["meta"].toObject().contains("assignee"));
            QVERIFY(event.data["meta"].toObject().contains("team"));
        }
    }
    // Order and repetition count too: a missing, extra or swapped event fails the row, and for the
    // marking as read one event is already too many.
    QCOMPARE(names, write.events);
    // Events carry the state after the write.
    const QJsonObject now = await(api().conversation(write.conversationId));
    // For the resolving case this means that every conversation event already says "resolved", the
    // first as well as the last.
    for (const Event &event : std::as_const(m_events)) {
        if (event.name != "message.created")
            QCOMPARE(event.data["status"], now["status"]);
    }
}

QTEST_MAIN(TstStandinRoutes)
#include "tst_standin_routes.moc"
