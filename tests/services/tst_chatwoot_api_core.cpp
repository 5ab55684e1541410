#include "services/api_errors.h"
#include "services/chatwoot_api.h"
#include "services/network_error_text.h"
#include "standin_server.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include "common/await_task.h"

using namespace std::chrono_literals;

namespace {

// Exposes the shared request path so its status, decoding and error rules can be driven
// directly.
class ProbeApi : public ChatwootApi {
public:
    using ChatwootApi::Accepts;
    using ChatwootApi::Call;
    using ChatwootApi::ChatwootApi;
    using ChatwootApi::decode;
    using ChatwootApi::Failure;
    using ChatwootApi::send;
};

// What a coroutine ended with: its value's text, or the error type and message.
template <typename T, typename Render> QString outcome(QCoro::Task<T> task, Render render) {
    // The render function runs inside this try as well, so an error it raises, such as a
    // FormatError from decoding, is reported like one from the request. Handlers are tried in
    // order, which gives a timeout its own text ahead of the TransportError handler. Exception
    // types not listed here leave the function.
    try {
        // A QCoro task can only be moved, and outcome() owns the one it was given.
        return render(TestAwait::await(std::move(task)));
    } catch (const ApiException &e) {
        return "ApiException: " + e.message();
    } catch (const TimeoutError &e) {
        return "TimeoutError";
    } catch (const TransportError &e) {
        return "TransportError: " + e.message();
    } catch (const FormatError &e) {
        return "FormatError";
    } catch (const RequestCancelled &) {
        return "RequestCancelled";
    }
}

// Writes how a request ended into `ended`, whenever that is.
QCoro::Task<> recordEnd(QCoro::Task<QList<QJsonObject>> request, QString *ended) {
    // A QCoro task starts running when it is called, so the request goes out without the caller
    // awaiting anything. The string behind `ended` must outlive this coroutine. While it is empty
    // the request is still pending, which the caller uses as a check.
    try {
        co_await request;
        *ended = "answered";
    } catch (const RequestCancelled &) {
        *ended = "RequestCancelled";
    } catch (const std::exception &e) {
        *ended = e.what();
    }
}

quint16 closedPort() {
    // With no port given, listen() takes a free one chosen by the system. The number is read
    // before the destructor closes the listener, so a later connection to it finds nobody
    // listening.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort(); // closed again when probe goes out of scope
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills the rows for the
// slot of the same name without that ending, so the two must be renamed together.
class TestChatwootApiCore : public QObject {
    Q_OBJECT

private:
    StandinServer m_server;

    // Reports only the agent id on success. The default deadline is long next to a local reply, so
    // a test about timeouts passes a short one of its own.
    QString validateOutcome(const QString &address, const QString &token,
                            std::chrono::milliseconds deadline = 20s) {
        return outcome(ChatwootApi::validate(address, token, deadline), [](const ProfileResult &p) {
            return "profile " + QString::number(p.agentId);
        });
    }

private slots:
    // A client dropped, or the screen owning a client of its own closed, while requests wait
    // on a slow server: each of them ends with a cancellation at once, not with the reply.
    void droppedClientsEndTheirRequests() {
        RouteOverride slow;
        // 30 seconds is longer than QTRY_COMPARE waits by default (5 seconds), so a request that
        // ends within this test cannot have ended by being answered.
        slow.delayMs = 30000;
        m_server.overrideRoute("GET", "/api/v1/accounts/1/agents", slow);
        auto *api = new ChatwootApi(m_server.baseUrl(), m_server.token(), 1);
        auto *screen = new QObject;
        auto *screenOnly = api->scopedTo(screen);
        QString shared, owned, afterDrop;

        auto first = recordEnd(api->agents(), &shared);
        auto second = recordEnd(screenOnly->agents(), &owned);
        // Both requests must have reached the server before anything is deleted. Otherwise the
        // test would cover requests that were never sent. The macro also runs the event loop,
        // which the sending needs.
        QTRY_COMPARE(m_server.requests().size(), 2);
        // Only the screen is deleted here, not the client scoped to it, yet that client's request
        // has to end.
        delete screen;
        QTRY_COMPARE(owned, QString("RequestCancelled"));
        QVERIFY(shared.isEmpty()); // the shared client's request still waits

        // Made while `api` still exists and scoped to the test object, so it is still there after
        // `api` is deleted.
        auto *left = api->scopedTo(this);
        delete api;
        QTRY_COMPARE(shared, QString("RequestCancelled"));
        // A client whose connections went with the dropped one fails at once.
        auto third = recordEnd(left->agents(), &afterDrop);
        QTRY_COMPARE(afterDrop, QString("RequestCancelled"));
        delete left;
        m_server.clearOverrides();
    }

    // Runs once, before any test or data slot, so the port is already known when
    // validateRedirects_data() builds its addresses.
    void initTestCase() { QVERIFY(m_server.listen()); }

    // Runs before every test and every data row. Checks on the number of requests, or on the last
    // one, therefore see only what the current row sent.
    void init() {
        m_server.clearOverrides();
        m_server.clearRequests();
    }

    void addresses() {
        // No request is made here. The address and account id are only combined into text, so
        // account 7 ends up in the path.
        const ChatwootApi api("https://chat.example.com", "tok", 7);
        QCOMPARE(api._acc(), QString("https://chat.example.com/api/v1/accounts/7"));
        const QList<std::pair<QByteArray, QByteArray>> headers = {
            {"api_access_token", "tok"}, {"Content-Type", "application/json"}};
        QCOMPARE(api._headers(), headers);
        QCOMPARE(ChatwootApi::_normalize("  chat.example.com/ "),
                 QString("https://chat.example.com"));
        QCOMPARE(ChatwootApi::_normalize("chat.example.com//"),
                 QString("https://chat.example.com/"));
        QCOMPARE(ChatwootApi::_normalize("HTTP://x"), QString("https://HTTP://x"));
    }

    void validateReadsTheProfile() {
        // The spaces and the trailing slash are deliberate: validate() has to tidy the address
        // before adding its path, and the recorded path below shows no doubled slash.
        const ProfileResult profile = TestAwait::await(
            ChatwootApi::validate(" " + m_server.baseUrl() + "/ ", m_server.token()));
        // Expected values come from the server's own data, so changing that profile does not break
        // the test.
        const QJsonObject expected = m_server.data().profile;
        QCOMPARE(profile.agentId, expected.value("id").toInteger());
        QCOMPARE(profile.name, expected.value("name").toString());
        QCOMPARE(profile.email, expected.value("email").toString());
        QCOMPARE(profile.pubsubToken, expected.value("pubsub_token").toString());
        QCOMPARE(profile.accounts.size(), expected.value("accounts").toArray().size());
        // Without this, the size comparison above would also hold for two empty lists.
        QVERIFY(!profile.accounts.isEmpty());

        const RecordedRequest request = m_server.requests().constLast();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.path, QString("/api/v1/profile"));
        QCOMPARE(request.header("api_access_token"), m_server.token().toUtf8());
        // A GET without a body carries the token but no content type, although _headers() lists
        // both.
        QVERIFY(request.header("Content-Type").isEmpty());
    }

    void validateFailures_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        // The status decides first: for 401 and 403 the reply's own error text is ignored and one
        // fixed sentence is used. Other refusals, such as 502 below, put the code in the message.
        QTest::newRow("401") << 401 << QByteArray("{\"error\":\"Invalid Access Token\"}")
                             << "ApiException: Token inválido ou sem permissão.";
        QTest::newRow("403") << 403 << QByteArray("{}")
                             << "ApiException: Token inválido ou sem permissão.";
        QTest::newRow("502") << 502 << QByteArray("bad gateway")
                             << "ApiException: Erro do servidor (502).";
        // Valid JSON is not enough, as the top level must be an object.
        QTest::newRow("array body") << 200 << QByteArray("[]") << "FormatError";
        QTest::newRow("not JSON") << 200 << QByteArray("<html>") << "FormatError";
        // The id is the string "7", which is not converted to a number. One such account makes the
        // whole profile fail, even though the outer id is fine.
        QTest::newRow("account without integer id")
            << 200 << QByteArray("{\"id\":1,\"accounts\":[{\"id\":\"7\"}]}") << "FormatError";
    }

    void validateFailures() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        RouteOverride answer;
        answer.status = status;
        answer.body = body;
        m_server.overrideRoute("GET", "/api/v1/profile", answer);
        // QTEST compares with the "expected" column of the current row.
        QTEST(validateOutcome(m_server.baseUrl(), m_server.token()), "expected");
    }

    void validateRedirects_data() {
        const QString port = QString::number(m_server.port());
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("expected");
        QTest::newRow("to https on the same host")
            << "https://127.0.0.1:" + port + "/api/v1/profile"
            << "HttpsRequired: Este servidor só atende por https. Use https://127.0.0.1:" + port +
                   ". (https://127.0.0.1:" + port + ")";
        // Another host is not offered to the user as an address. The result is the general
        // connection failure.
        QTest::newRow("to another host") << "https://chat.example.com/api/v1/profile"
                                         << "ApiException: Falha de conexão com o servidor.";
    }

    // A redirect is never followed with the token; one from http to https on the same host
    // names the address that works.
    void validateRedirects() {
        QFETCH(QString, location);
        RouteOverride moved;
        moved.status = 301;
        moved.headers = {{"Location", location.toUtf8()}};
        m_server.overrideRoute("GET", "/api/v1/profile", moved);
        // This local string hides the outcome() function, which could not be used here anyway
        // because it does not report address(). If nothing is thrown the string stays empty and
        // the comparison fails.
        QString outcome;
        try {
            TestAwait::await(ChatwootApi::validate(m_server.baseUrl(), m_server.token()));
        } catch (const HttpsRequired &e) {
            outcome = "HttpsRequired: " + e.message() + " (" + e.address() + ")";
        } catch (const ApiException &e) {
            outcome = "ApiException: " + e.message();
        }
        QTEST(outcome, "expected");
        // A single recorded request shows that the client did not try this server again after the
        // redirect.
        QCOMPARE(m_server.requests().size(), 1);
    }

    void validateProfileDefaults() {
        RouteOverride answer;
        answer.status = 200;
        // With no "name", "available_name" takes its place. The other absent fields get defaults:
        // id 0, an empty pubsub token and no accounts.
        answer.body = "{\"available_name\":\"Bia\"}";
        m_server.overrideRoute("GET", "/api/v1/profile", answer);
        ProfileResult profile = TestAwait::await(ChatwootApi::validate(m_server.baseUrl(), "t"));
        QCOMPARE(profile.name, QString("Bia"));
        QCOMPARE(profile.agentId, 0);
        QCOMPARE(profile.pubsubToken, QString());
        QVERIFY(profile.accounts.isEmpty());

        // An explicit null reads as an empty string and is not a format error, unlike an account
        // id of the wrong type.
        answer.body = "{\"name\":null,\"email\":null}";
        m_server.overrideRoute("GET", "/api/v1/profile", answer);
        profile = TestAwait::await(ChatwootApi::validate(m_server.baseUrl(), "t"));
        QCOMPARE(profile.name, QString());
        QCOMPARE(profile.email, QString());
    }

    void validateWithoutAnswer() {
        // A refused connection, a missed deadline and a dropped connection all give the caller
        // this same sentence.
        const QString failure = "ApiException: Falha de conexão com o servidor.";
        QCOMPARE(validateOutcome("http://127.0.0.1:" + QString::number(closedPort()), "t"),
                 failure);

        RouteOverride slow;
        // Ten times the 200 ms deadline passed below, so the deadline is what ends the request.
        slow.delayMs = 2000;
        m_server.overrideRoute("GET", "/api/v1/profile", slow);
        QCOMPARE(validateOutcome(m_server.baseUrl(), m_server.token(), 200ms), failure);

        RouteOverride dropped;
        dropped.drop = true;
        m_server.overrideRoute("GET", "/api/v1/profile", dropped);
        QCOMPARE(validateOutcome(m_server.baseUrl(), m_server.token()), failure);
    }

    void tokenStaysWithItsOrigin() {
        // A second listener has its own port, and a different port is a different origin even on
        // the same host.
        StandinServer elsewhere;
        QVERIFY(elsewhere.listen());
        RouteOverride redirect;
        redirect.status = 302;
        redirect.headers = {{"Location", elsewhere.baseUrl().toUtf8() + "/api/v1/profile"}};
        m_server.overrideRoute("GET", "/api/v1/profile", redirect);

        QCOMPARE(validateOutcome(m_server.baseUrl(), m_server.token()),
                 QString("ApiException: Falha de conexão com o servidor."));
        // The other server saw no request at all, so the token cannot have reached it.
        QVERIFY(elsewhere.requests().isEmpty());

        // A redirect within the same origin is followed, token and all.
        redirect.headers = {{"Location", "/api/v1/profile/"}};
        m_server.overrideRoute("GET", "/api/v1/profile", redirect);
        RouteOverride profileAgain;
        profileAgain.status = 200;
        profileAgain.body = "{\"id\":3}";
        m_server.overrideRoute("GET", "/api/v1/profile/", profileAgain);
        QCOMPARE(validateOutcome(m_server.baseUrl(), m_server.token()), QString("profile 3"));
    }

    void statusRulesOfEveryOperation_data() {
        // The enum travels through the table as an int and is cast back when the call is built.
        QTest::addColumn<int>("accepts");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("expected");
        using A = ProbeApi::Accepts;
        // The coded failure text is a prefix: the status and a closing ")." are added, so 201
        // gives "Falha ao testar (201)."
        QTest::newRow("exactly 200 refuses 201")
            << int(A::Ok) << 201 << "ApiException: Falha ao testar (201).";
        QTest::newRow("200 or 201 takes 201") << int(A::OkOrCreated) << 201 << "ok 201";
        QTest::newRow("200 or 204 takes 204") << int(A::OkOrNoContent) << 204 << "ok 204";
        QTest::newRow("200 or 204 refuses 202")
            << int(A::OkOrNoContent) << 202 << "ApiException: Falha ao testar (202).";
        QTest::newRow("any success takes 202") << int(A::AnySuccess) << 202 << "ok 202";
        QTest::newRow("any success refuses 404")
            << int(A::AnySuccess) << 404 << "ApiException: Falha ao testar (404).";
        // With this rule even a 500 is returned as a result, leaving the caller to judge the
        // status.
        QTest::newRow("any status takes 500") << int(A::AnyStatus) << 500 << "ok 500";
    }

    void statusRulesOfEveryOperation() {
        QFETCH(int, accepts);
        QFETCH(int, status);
        RouteOverride answer;
        answer.status = status;
        answer.body = "{}";
        m_server.overrideRoute("POST", "/api/v1/accounts/1/probe", answer);
        ProbeApi api(m_server.baseUrl(), m_server.token(), 1);
        // In order: method, full address, optional body, deadline, accepted statuses and the text
        // for a refused status.
        ProbeApi::Call call{
            "POST", api._acc() + "/probe",      QByteArray("{\"a\":1}"),
            5s,     ProbeApi::Accepts(accepts), ProbeApi::Failure::coded("Falha ao testar (")};
        QTEST(outcome(api.send(call),
                      [](const HttpResult &r) { return "ok " + QString::number(r.status); }),
              "expected");
        // Reached for accepted and refused statuses alike, because the request must be the same in
        // both cases.
        const RecordedRequest request = m_server.requests().constLast();
        QCOMPARE(request.body, QByteArray("{\"a\":1}"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(request.header("api_access_token"), m_server.token().toUtf8());
    }

    // A reply body past the limit is refused, not read into memory.
    void anOversizedReplyIsRefused() {
        RouteOverride huge;
        huge.status = 200;
        // One byte over the limit, to test the boundary. The body is only spaces and so not JSON
        // either: a TransportError where a FormatError might be expected shows that size is
        // checked before decoding.
        huge.body = QByteArray(HttpExchange::maxBodyBytes + 1, ' ');
        m_server.overrideRoute("GET", "/api/v1/accounts/1/agents", huge);
        ChatwootApi api(m_server.baseUrl(), m_server.token(), 1);
        QCOMPARE(outcome(api.agents(), [](const QList<QJsonObject> &) { return QString(); }),
                 QString("TransportError: Resposta do servidor grande demais."));
    }

    void errorsOfKindsOtherThanStatus() {
        // Serves as the token, and later also as part of an address, so that error messages can be
        // searched for it.
        const QString secret = "secret-token-value";
        ProbeApi api(m_server.baseUrl(), secret, 1, ApiDeadlines{200ms, 200ms, 200ms, 200ms});
        // Builds a new call each time, so the steps below only change the route's answer. Decoding
        // happens in the render function, which runs only once send() has accepted the status.
        const auto sendProbe = [&] {
            ProbeApi::Call call{
                "GET", api._acc() + "/probe", std::nullopt,
                200ms, ProbeApi::Accepts::Ok, ProbeApi::Failure::fixed("Erro ao testar.")};
            return outcome(api.send(call), [](const HttpResult &r) {
                return QString::fromUtf8(QJsonDocument(ProbeApi::decode(r).toObject()).toJson());
            });
        };

        RouteOverride answer;
        answer.status = 200;
        // Well past the 200 ms deadline of the call.
        answer.delayMs = 1500;
        m_server.overrideRoute("GET", "/api/v1/accounts/1/probe", answer);
        QCOMPARE(sendProbe(), QString("TimeoutError"));

        // The same answer object is changed step by step, so fields not mentioned keep their
        // earlier values. Here the status is still 200.
        answer.delayMs = 0;
        answer.body = "not json";
        m_server.overrideRoute("GET", "/api/v1/accounts/1/probe", answer);
        QCOMPARE(sendProbe(), QString("FormatError"));

        // The body is still "not json", yet the status error wins because a refused reply is never
        // decoded. The fixed text carries no code.
        answer.status = 500;
        m_server.overrideRoute("GET", "/api/v1/accounts/1/probe", answer);
        QCOMPARE(sendProbe(), QString("ApiException: Erro ao testar."));

        answer.drop = true;
        m_server.overrideRoute("GET", "/api/v1/accounts/1/probe", answer);
        const QString dropped = sendProbe();
        QVERIFY2(dropped.startsWith("TransportError"), qPrintable(dropped));
        QVERIFY(!dropped.contains(secret));

        // The secret is in the path as well as in the token, so an error text that quoted the
        // address would be caught below.
        ProbeApi nowhere("http://127.0.0.1:" + QString::number(closedPort()) + "/" + secret, secret,
                         1);
        ProbeApi::Call call{
            "GET", nowhere._acc(),        std::nullopt,
            5s,    ProbeApi::Accepts::Ok, ProbeApi::Failure::fixed("Erro ao testar.")};
        const QString refused =
            outcome(nowhere.send(call), [](const HttpResult &) { return QString(); });
        QVERIFY2(refused.startsWith("TransportError"), qPrintable(refused));
        QVERIFY(!refused.contains(secret));
        // The agent reads the app's own sentences, never Qt's English ones.
        QCOMPARE(refused,
                 "TransportError: " + NetworkErrorText::of(QNetworkReply::ConnectionRefusedError,
                                                           QStringLiteral("127.0.0.1")));
        QVERIFY2(refused.contains(QStringLiteral("recusou a conexão")), qPrintable(refused));
        QVERIFY2(dropped.contains(QStringLiteral("servidor")), qPrintable(dropped));

#ifndef Q_OS_WIN
        // (Under Wine, the Windows TLS backend waits for the deadline instead of failing.)
        // HTTPS to a server that answers the TLS greeting with plain text: the handshake fails.
        QTcpServer notTls;
        QVERIFY(notTls.listen(QHostAddress::LocalHost));
        // The server speaks as soon as a client connects, without reading its greeting.
        // disconnectFromHost() lets the written bytes go out before it closes.
        connect(&notTls, &QTcpServer::newConnection, &notTls, [&notTls] {
            QTcpSocket *socket = notTls.nextPendingConnection();
            socket->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n");
            socket->disconnectFromHost();
        });
        ProbeApi plain("https://127.0.0.1:" + QString::number(notTls.serverPort()), secret, 1);
        ProbeApi::Call secure{
            "GET", plain._acc(),          std::nullopt,
            5s,    ProbeApi::Accepts::Ok, ProbeApi::Failure::fixed("Erro ao testar.")};
        const QString handshake =
            outcome(plain.send(secure), [](const HttpResult &) { return QString(); });
        // The TLS library may see the closed connection first.
        const QString host = QStringLiteral("127.0.0.1");
        QVERIFY2(
            handshake == "TransportError: " +
                             NetworkErrorText::of(QNetworkReply::SslHandshakeFailedError, host) ||
                handshake == "TransportError: " +
                                 NetworkErrorText::of(QNetworkReply::RemoteHostClosedError, host),
            qPrintable(handshake));
#endif
    }

    void decodeAcceptsBareLiteralsAndDeclaredCharset() {
        HttpResult result;
        // A bare literal at the top level, neither object nor array, must decode to a JSON null
        // and not to a FormatError.
        result.body = "null";
        QVERIFY(ProbeApi::decode(result).isNull());
        // The byte e9 is "é" in ISO-8859-1 but not valid UTF-8 at this position, so the name comes
        // out right only if the charset in the content type is followed.
        result.body = "{\"name\":\"Jos\xe9\"}";
        result.contentType = "application/json; charset=ISO-8859-1";
        QCOMPARE(ProbeApi::decode(result).toObject().value("name").toString(), QString("José"));
    }
};

// Starts an application object without a GUI, which is enough for the event loop that networking
// needs.
QTEST_GUILESS_MAIN(TestChatwootApiCore)
#include "tst_chatwoot_api_core.moc"
