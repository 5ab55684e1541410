/*
 * Drives a StandinServer over real HTTP and WebSocket connections, then checks the replies, the
 * requests it recorded and the demo data it holds. A new server and network manager are set up
 * before each test function and each data row, so overrides and recorded requests do not carry
 * over. An HTTP test may first register an override, then sends a request, waits while the event
 * loop runs, and compares the reply with the server's own state. The last two tests use no HTTP:
 * they read the data directly or catch its events through a callback.
 */
#include "standin_customer_traffic.h"
#include "standin_server.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QWebSocket>

#include <memory>

using Headers = QList<QPair<QByteArray, QByteArray>>;

// Qt Test runs the private slots in turn. init() runs before each of them, and a slot ending in
// _data fills the table of rows for the slot with the same name.
class TstStandinServer : public QObject {
    Q_OBJECT

private slots:
    void init();
    void answersByTokenAndRoute_data();
    void answersByTokenAndRoute();
    void overrideReplacesTheAnswer_data();
    void overrideReplacesTheAnswer();
    void delayedAnswerLetsOthersThrough();
    void dropClosesWithoutAnswer_data();
    void dropClosesWithoutAnswer();
    void recordsRequestsAsReceived();
    void cableGreetsOnTheRestPort();
    void attachmentAddressesServeTheirMedia();
    void demoDataIsConsistent();
    void customerTrafficPostsIncomingMessagesLive();

private:
    // Returns at once with the request still in flight, so pass the reply to finish() before
    // reading its status or body. The caller owns the reply. The path needs its leading slash,
    // because it is appended directly to the base URL.
    std::unique_ptr<QNetworkReply> send(const QByteArray &method, const QString &pathAndQuery,
                                        const Headers &headers = {}, const QByteArray &body = {});
    // A timeout marks the running test as failed but returns from this function alone.
    static void finish(QNetworkReply *reply);
    // Reads the token at each call, since init() replaces the server.
    Headers withToken() const { return {{"api_access_token", m_server->token().toUtf8()}}; }

    std::unique_ptr<StandinServer> m_server;
    // Replies from this manager live in locals of the tests, so they are gone before init()
    // replaces it.
    std::unique_ptr<QNetworkAccessManager> m_network;
};

void TstStandinServer::init() {
    // The assignment destroys the previous test's server, so that one is gone before the new one
    // starts to listen.
    m_server = std::make_unique<StandinServer>();
    // If this fails, Qt Test skips the test function instead of running it against a server that
    // cannot answer.
    QVERIFY(m_server->listen());
    // A new manager has no kept-alive connections to the previous server.
    m_network = std::make_unique<QNetworkAccessManager>();
}

std::unique_ptr<QNetworkReply> TstStandinServer::send(const QByteArray &method,
                                                      const QString &pathAndQuery,
                                                      const Headers &headers,
                                                      const QByteArray &body) {
    QNetworkRequest request(QUrl(m_server->baseUrl() + pathAndQuery));
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    // Takes the verb as plain bytes, so GET and POST share this one path.
    return std::unique_ptr<QNetworkReply>(m_network->sendCustomRequest(request, method, body));
}

void TstStandinServer::finish(QNetworkReply *reply) {
    // Polls while processing events, which lets the network code progress, and stops as soon as
    // the reply is finished; 20000 ms is just the upper limit.
    QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 20000);
}

// Gives 0 when no HTTP status arrived, because the missing attribute is an invalid QVariant.
static int statusOf(QNetworkReply *reply) {
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

void TstStandinServer::answersByTokenAndRoute_data() {
    QTest::addColumn<QString>("path");
    // Qt Test fills the table before init() creates the server for a row, so the real token cannot
    // be written here. An empty value means the header is not sent at all.
    QTest::addColumn<QByteArray>("token"); // "*" stands for the server's own token
    QTest::addColumn<int>("status");
    // Empty marks a row that expects the profile itself; otherwise this is the exact message in
    // the error body.
    QTest::addColumn<QString>("error");

    QTest::newRow("profile") << "/api/v1/profile" << QByteArray("*") << 200 << "";
    QTest::newRow("profile, no token")
        << "/api/v1/profile" << QByteArray() << 401 << "Invalid Access Token";
    QTest::newRow("profile, wrong token")
        << "/api/v1/profile" << QByteArray("nope") << 401 << "Invalid Access Token";
    QTest::newRow("unknown route")
        << "/api/v1/nothing/here" << QByteArray("*") << 404 << "Resource could not be found";
}

void TstStandinServer::answersByTokenAndRoute() {
    QFETCH(QString, path);
    QFETCH(QByteArray, token);
    QFETCH(int, status);
    QFETCH(QString, error);

    Headers headers;
    // "nope" goes out as it is, "*" is swapped for the current server's token, and an empty token
    // adds no header.
    if (!token.isEmpty())
        headers.append({"api_access_token", token == "*" ? m_server->token().toUtf8() : token});
    const auto reply = send("GET", path, headers);
    finish(reply.get());
    QCOMPARE(statusOf(reply.get()), status);
    // Compares the prefix so that a suffix such as a charset is accepted.
    QVERIFY(reply->header(QNetworkRequest::ContentTypeHeader)
                .toString()
                .startsWith("application/json"));
    const QJsonObject body = QJsonDocument::fromJson(reply->readAll()).object();
    if (!error.isEmpty()) {
        // Compares the whole object, so an additional key beside "error" fails too.
        QCOMPARE(body, QJsonObject({{"error", error}}));
        return;
    }
    // The profile carries every key the client and the screens read, with the accepted token.
    for (const char *key : {"id", "name", "display_name", "available_name", "email", "avatar_url",
                            "confirmed", "provider", "uid", "pubsub_token", "access_token",
                            "account_id", "role", "inviter_id", "ui_settings", "accounts"})
        QVERIFY2(body.contains(key), key);
    QCOMPARE(body["access_token"].toString(), m_server->token());
    // Qt reports JSON numbers as doubles, so an id sent as a string would fail here.
    QVERIFY(body["id"].isDouble());
    const QJsonArray accounts = body["accounts"].toArray();
    QCOMPARE(accounts.size(), 2);
    QSet<QString> roles;
    for (const QJsonValue &account : accounts) {
        for (const char *key : {"id", "name", "active_at", "role", "availability",
                                "availability_status", "auto_offline"})
            QVERIFY2(account.toObject().contains(key), key);
        roles.insert(account["role"].toString());
    }
    // With exactly two accounts, this set can match only if one is administrator and the other
    // agent, in either order.
    QCOMPARE(roles, QSet<QString>({"administrator", "agent"}));
}

void TstStandinServer::overrideReplacesTheAnswer_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("routed path") << "/api/v1/profile";
    QTest::newRow("path without a route") << "/api/v1/accounts/1/anything";
}

void TstStandinServer::overrideReplacesTheAnswer() {
    QFETCH(QString, path);
    RouteOverride answer;
    answer.status = 502;
    answer.body = "<html>bad gateway</html>";
    answer.contentType = "text/html";
    // A 502 is not a redirect, so Qt does not follow this address and the header can be read back
    // below.
    answer.headers = {{"Location", "http://127.0.0.1:9/x"}};
    m_server->overrideRoute("GET", path, answer);

    // The override was registered without a query, so this also shows that matching ignores
    // "?page=2".
    const auto overridden = send("GET", path + "?page=2", withToken());
    const auto otherMethod = send("POST", path, withToken());
    finish(overridden.get());
    finish(otherMethod.get());

    QCOMPARE(statusOf(overridden.get()), 502);
    QCOMPARE(overridden->readAll(), answer.body);
    QCOMPARE(overridden->header(QNetworkRequest::ContentTypeHeader).toString(), "text/html");
    QCOMPARE(overridden->rawHeader("Location"), "http://127.0.0.1:9/x");
    QVERIFY(statusOf(otherMethod.get()) != 502); // overrides are per method

    // After clearing, the same GET must no longer give the 502, which shows that the override did
    // not change the route for good.
    m_server->clearOverrides();
    const auto normal = send("GET", path, withToken());
    finish(normal.get());
    QVERIFY(statusOf(normal.get()) != 502);
}

void TstStandinServer::delayedAnswerLetsOthersThrough() {
    RouteOverride slow;
    // Sets just the delay and leaves the other fields at their defaults, so the normal profile is
    // still what gets sent.
    slow.delayMs = 1500;
    m_server->overrideRoute("GET", "/api/v1/profile", slow);

    // Declared before the replies and so destroyed after them, because their handlers hold a
    // reference to it.
    QStringList finishedOrder;
    const auto delayed = send("GET", "/api/v1/profile", withToken());
    connect(delayed.get(), &QNetworkReply::finished, this, [&] { finishedOrder << "delayed"; });
    // Waits until the slow request has reached the server, which records it before answering.
    // Without this wait the quick request might arrive first, and the finishing order would prove
    // nothing.
    QTRY_COMPARE_WITH_TIMEOUT(m_server->requests().size(), 1, 20000);
    const auto quick = send("GET", "/api/v1/unknown", withToken());
    connect(quick.get(), &QNetworkReply::finished, this, [&] { finishedOrder << "quick"; });
    finish(delayed.get());
    finish(quick.get());

    // A server that handled one request at a time would finish "delayed" first. Here the quick
    // reply overtakes it within the 1500 ms.
    QCOMPARE(finishedOrder, QStringList({"quick", "delayed"}));
    QCOMPARE(statusOf(delayed.get()), 200); // status 0: the normal answer, only later
    QCOMPARE(QJsonDocument::fromJson(delayed->readAll())["id"].toInteger(),
             m_server->data().profile["id"].toInteger());
}

void TstStandinServer::dropClosesWithoutAnswer_data() {
    QTest::addColumn<int>("delayMs");
    QTest::newRow("at once") << 0;
    QTest::newRow("after a delay") << 200;
}

void TstStandinServer::dropClosesWithoutAnswer() {
    QFETCH(int, delayMs);
    RouteOverride dropped;
    dropped.drop = true;
    dropped.delayMs = delayMs;
    m_server->overrideRoute("GET", "/api/v1/profile", dropped);

    const auto reply = send("GET", "/api/v1/profile", withToken());
    finish(reply.get());
    QCOMPARE(reply->error(), QNetworkReply::RemoteHostClosedError);
    // No status line was received, so the attribute is missing altogether rather than holding an
    // error code.
    QVERIFY(!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid());

    // The server keeps serving after a drop.
    m_server->clearOverrides();
    const auto next = send("GET", "/api/v1/profile", withToken());
    finish(next.get());
    QCOMPARE(statusOf(next.get()), 200);
}

void TstStandinServer::recordsRequestsAsReceived() {
    // The accented letter takes two bytes in UTF-8, so the body comparison below also catches a
    // change of encoding.
    const QByteArray body = R"({"content":"Olá","private":false})";
    const auto post = send(
        "POST", "/api/v1/accounts/1/conversations/3/messages?q=Ol%C3%A1+mundo&labels%5B%5D=vip",
        {{"api_access_token", "t0k"},
         {"Content-Type", "application/json"},
         {"X-First", "1"},
         {"X-Second", "2"}},
        body);
    finish(post.get());
    // Sent after the POST has finished, which fixes the order of the two records checked below.
    const auto get = send("GET", "/api/v1/profile");
    finish(get.get());

    // A local copy of the list, so "first" stays valid when the server's records are cleared at
    // the end.
    const QList<RecordedRequest> requests = m_server->requests();
    QCOMPARE(requests.size(), 2);
    const RecordedRequest &first = requests.at(0);
    QCOMPARE(first.method, "POST");
    QCOMPARE(first.path, "/api/v1/accounts/1/conversations/3/messages");
    // The query is kept as sent: "%C3%A1", "+" and "%5B%5D" must not be decoded, and the "?"
    // belongs to neither path nor query.
    QCOMPARE(first.query, "q=Ol%C3%A1+mundo&labels%5B%5D=vip");
    QCOMPARE(first.body, body);
    // Header lookup ignores case: the name was sent in lower case and is asked for in capitals. An
    // absent header gives an empty value.
    QCOMPARE(first.header("API_ACCESS_TOKEN"), "t0k");
    QCOMPARE(first.header("content-type"), "application/json");
    QCOMPARE(first.header("X-Missing"), QByteArray());
    QStringList names;
    for (const auto &[name, value] : first.headers)
        names << QString::fromLatin1(name).toLower();
    // Looks at relative order, since Qt adds headers of its own to the request. Names are
    // lowercased so that their spelling on the wire does not matter.
    QVERIFY(names.indexOf("x-first") < names.indexOf("x-second"));
    QCOMPARE(requests.at(1).method, "GET");
    QCOMPARE(requests.at(1).path, "/api/v1/profile");
    QCOMPARE(requests.at(1).query, QByteArray());

    m_server->clearRequests();
    QVERIFY(m_server->requests().isEmpty());
}

void TstStandinServer::cableGreetsOnTheRestPort() {
    QString socketBase = m_server->baseUrl();
    socketBase.replace(0, 4, "ws");

    QWebSocket cable;
    // The spy must exist before open(), as the greeting comes without the client sending anything.
    QSignalSpy frames(&cable, &QWebSocket::textMessageReceived);
    cable.open(QUrl(socketBase + "/cable"));
    QTRY_COMPARE_WITH_TIMEOUT(frames.size(), 1, 20000);
    // The first index picks the signal, the second its first argument, which is the frame's text.
    QCOMPARE(QJsonDocument::fromJson(frames.at(0).at(0).toString().toUtf8()).object(),
             QJsonObject({{"type", "welcome"}}));
    QCOMPARE(m_server->requests().last().path, "/cable");
    QCOMPARE(m_server->requests().last().header("upgrade"), "websocket");

    // Qt says so when a websocket upgrade is refused.
    QTest::ignoreMessage(QtWarningMsg, "WebSocket received but no slots connected to "
                                       "QWebSocketServer::newConnection or request not handled");
    // A handshake on a REST path must end unconnected and without a frame, yet the server still
    // records the request.
    QWebSocket elsewhere;
    QSignalSpy elsewhereFrames(&elsewhere, &QWebSocket::textMessageReceived);
    elsewhere.open(QUrl(socketBase + "/api/v1/profile"));
    QTRY_COMPARE_WITH_TIMEOUT(elsewhere.state(), QAbstractSocket::UnconnectedState, 20000);
    QCOMPARE(elsewhereFrames.size(), 0);
    QCOMPARE(m_server->requests().last().path, "/api/v1/profile");
}

void TstStandinServer::attachmentAddressesServeTheirMedia() {
    QSet<QString> fileTypes;
    for (const StandinAccount &account : m_server->data().accounts) {
        for (const QList<QJsonObject> &messages : account.messages) {
            for (const QJsonObject &message : messages) {
                for (const QJsonValue &value : message["attachments"].toArray()) {
                    const QJsonObject attachment = value.toObject();
                    const QString type = attachment["file_type"].toString();
                    // One download per file type is enough; the same set later shows which types
                    // the demo data covers.
                    if (fileTypes.contains(type))
                        continue;
                    fileTypes.insert(type);
                    const QString url = attachment["data_url"].toString();
                    // send() adds the base URL itself, so it is cut off below. This check makes
                    // sure that what is cut really is this server's address.
                    QVERIFY2(url.startsWith(m_server->baseUrl() + "/media/"), qPrintable(url));
                    // No token: the client loads media without one.
                    const auto reply = send("GET", url.mid(m_server->baseUrl().size()));
                    finish(reply.get());
                    QCOMPARE(statusOf(reply.get()), 200);
                    const QByteArray bytes = reply->readAll();
                    QCOMPARE(bytes.size(), attachment["file_size"].toInteger());
                    // Decoding shows that the bytes are a real image; data that cannot be decoded
                    // gives a null image of width 0, which would not match a real width.
                    if (type == "image") {
                        const QImage image = QImage::fromData(bytes);
                        QCOMPARE(image.width(), attachment["width"].toInt());
                        QCOMPARE(image.height(), attachment["height"].toInt());
                    }
                }
            }
        }
    }
    QCOMPARE(fileTypes, QSet<QString>({"image", "audio", "file"}));
}

void TstStandinServer::demoDataIsConsistent() {
    StandinData &data = m_server->data();
    const qint64 me = data.profile["id"].toInteger();
    // Lives outside the account loop, so message ids must be unique across accounts, while
    // conversation ids start again at 1 in each.
    QSet<qint64> messageIds;
    QSet<QString> statuses;
    QSet<QString> assigneeKinds;
    for (StandinAccount &account : data.accounts) {
        for (qsizetype i = 0; i < account.conversations.size(); ++i) {
            const QJsonObject &conversation = account.conversations.at(i);
            const qint64 id = conversation["id"].toInteger();
            QCOMPARE(id, i + 1); // display ids 1..N within each account
            QVERIFY(account.inbox(conversation["inbox_id"].toInteger()));
            statuses.insert(conversation["status"].toString());
            const QJsonValue assignee = conversation["meta"]["assignee"];
            // An unassigned conversation has no assignee key at all. A JSON null is not undefined,
            // so it would not count as "nobody".
            assigneeKinds.insert(assignee.isUndefined()             ? "nobody"
                                 : assignee["id"].toInteger() == me ? "mine"
                                                                    : "other");
            // The history pages by id, so ids must grow along the conversation.
            const QList<QJsonObject> messages = account.messages.value(id);
            QVERIFY(!messages.isEmpty());
            // Starting from 0 also requires the first id to be positive.
            qint64 previous = 0;
            for (const QJsonObject &message : messages) {
                const qint64 messageId = message["id"].toInteger();
                QVERIFY(messageId > previous);
                QVERIFY(!messageIds.contains(messageId));
                messageIds.insert(messageId);
                previous = messageId;
            }
            // After the loop, "previous" is the id of the newest message, so the first entry
            // embedded in the conversation must be that message and not the oldest.
            QCOMPARE(conversation["messages"][0]["id"].toInteger(), previous);
        }
    }
    // Collected over all accounts together, so a single account need not show each status or
    // assignee kind.
    QCOMPARE(statuses, QSet<QString>({"open", "pending", "resolved", "snoozed"}));
    QCOMPARE(assigneeKinds, QSet<QString>({"mine", "other", "nobody"}));
}

void TstStandinServer::customerTrafficPostsIncomingMessagesLive() {
    QList<std::pair<QString, QJsonObject>> events;
    // The callback stores events in order and leaves out its first argument, which this test does
    // not need.
    m_server->data().onEvent = [&events](qint64, const QString &event, const QJsonObject &data) {
        events.append({event, data});
    };
    // With an interval of one hour, no timed post should fall within the test, so the single event
    // expected below comes from postNext().
    StandinCustomerTraffic traffic(*m_server, std::chrono::hours(1));
    traffic.postNext();
    QCOMPARE(events.size(), 1);
    const auto &[event, data] = events.first();
    QCOMPARE(event, QStringLiteral("message.created"));
    // 0 is the type of an incoming message. The default of -1 keeps a missing key from passing as
    // 0.
    QCOMPARE(data.value(QStringLiteral("message_type")).toInt(-1), 0);
    QVERIFY(!data.value(QStringLiteral("content")).toString().isEmpty());
    QVERIFY(!data.value(QStringLiteral("sender"))
                 .toObject()
                 .value(QStringLiteral("name"))
                 .toString()
                 .isEmpty());
    const qint64 conversationId = data.value(QStringLiteral("conversation_id")).toInteger();
    // The event must agree with the stored history: the newest message of that conversation in the
    // first account has the same content.
    const QList<QJsonObject> &stored = m_server->data().accounts.first().messages[conversationId];
    QCOMPARE(stored.last().value(QStringLiteral("content")), data.value(QStringLiteral("content")));
}

// Supplies main() with the application object that the event loop and networking need. The moc
// output is included after it because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TstStandinServer)
#include "tst_standin_server.moc"
