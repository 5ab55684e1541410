/*
 * Checks the record kept for a server: the addresses derived from its url, the exact JSON it is
 * written as, the defaults used when fields are absent or null, and the records that reading
 * refuses with a FormatError. Address tests set only the url and call the getters; the reading
 * tests pass JSON text through the object helper into ServerConfig::fromJson.
 */
#include "models/app_error.h"
#include "models/server_config.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// Broken JSON becomes an empty object. Take care with the rows that expect a refusal: an empty
// object has no token either, so a mistyped row would still pass, for the wrong reason.
QJsonObject object(const QByteArray &json) {
    return QJsonDocument::fromJson(json).object();
}

} // namespace

class TestServerRecords : public QObject {
    Q_OBJECT

private slots:
    void derivedAddresses_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("baseUrl");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("cableUrl");
        QTest::newRow("bare host with blanks and slash") << "  chat.example.com/ "
                                                         << "https://chat.example.com"
                                                         << "chat.example.com"
                                                         << "wss://chat.example.com/cable";
        // One slash is removed and one stays, so adding /cable gives a double slash. The host ends
        // at the first slash after the scheme.
        QTest::newRow("two trailing slashes keep one") << "https://chat.example.com//"
                                                       << "https://chat.example.com/"
                                                       << "chat.example.com"
                                                       << "wss://chat.example.com//cable";
        QTest::newRow("capital scheme is not a scheme") << "HTTPS://chat.example.com"
                                                        << "https://HTTPS://chat.example.com"
                                                        << "HTTPS:"
                                                        << "wss://HTTPS://chat.example.com/cable";
        // The text already begins with http, so no scheme is added. The cable address swaps that
        // leading http for ws, which leaves "wsbin.local"; the same swap turns https into wss.
        QTest::newRow("host starting with http is taken as scheme") << "httpbin.local"
                                                                    << "httpbin.local"
                                                                    << "httpbin.local"
                                                                    << "wsbin.local/cable";
        // The port belongs to the host and the path does not, yet the path stays in the base and
        // cable addresses.
        QTest::newRow("plain http with port and path") << "http://10.0.0.5:3000/chatwoot"
                                                       << "http://10.0.0.5:3000/chatwoot"
                                                       << "10.0.0.5:3000"
                                                       << "ws://10.0.0.5:3000/chatwoot/cable";
    }

    void derivedAddresses() {
        QFETCH(QString, url);
        ServerConfig server;
        server.url = url;
        QTEST(server.baseUrl(), "baseUrl");
        QTEST(server.host(), "host");
        QTEST(server.cableUrl(), "cableUrl");
    }

    void storedFormKeepsKeyOrderAndRoundTrips() {
        ServerConfig server;
        server.id = "1718000000000";
        server.url = "chat.example.com";
        // The accented letter must be written as plain UTF-8, and the quote must be escaped.
        server.token = "tök\"en";
        server.agentId = 9007199254740993; // above 2^53: must stay exact
        server.pubsubToken = "pub";
        server.agentName = "Ana Diaz";
        server.agentEmail = "ana@example.com";
        server.accounts = {{7, "Suporte", "administrator"}, {8, "Vendas", "agent"}};

        const QByteArray json = server.toJson();
        // The comparison is byte for byte, so the order of keys counts. A QJsonObject sorts its
        // keys and would put accounts first.
        QCOMPARE(json, QByteArray("{\"id\":\"1718000000000\",\"url\":\"chat.example.com\","
                                  "\"token\":\"tök\\\"en\",\"agentId\":9007199254740993,"
                                  "\"pubsubToken\":\"pub\",\"agentName\":\"Ana Diaz\","
                                  "\"agentEmail\":\"ana@example.com\",\"accounts\":["
                                  "{\"id\":7,\"name\":\"Suporte\",\"role\":\"administrator\"},"
                                  "{\"id\":8,\"name\":\"Vendas\",\"role\":\"agent\"}]}"));
        QCOMPARE(ServerConfig::fromJson(object(json)), server);
    }

    void readingDefaults() {
        const ServerConfig server = ServerConfig::fromJson(
            object("{\"id\":5,\"url\":\"u\",\"token\":\"t\",\"agentName\":null,\"accounts\":[{"
                   "\"id\":7},{\"id\":8,\"name\":3,\"role\":null}]}"));
        // A numeric id is accepted here and becomes text.
        QCOMPARE(server.id, QString("5"));
        QCOMPARE(server.agentId, 0);
        QCOMPARE(server.pubsubToken, QString());
        QCOMPARE(server.agentName, QString());
        QCOMPARE(server.accounts.size(), 2);
        // An account without a name is called after its id; a numeric name, as in the next one,
        // becomes its text.
        QCOMPARE(server.accounts[0].name, QString("Conta 7"));
        QCOMPARE(server.accounts[1].name, QString("3"));
        QCOMPARE(server.accounts[1].role, QString());
        // The null role reads as empty, and an account with an empty role counts as administrator.
        QVERIFY(server.accounts[1].isAdministrator());
    }

    // Apart from the last row, each record has a valid id, url and token, so that only the fault
    // its row is named after can cause the refusal.
    void unreadableRecords_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("agentId as text")
            << QByteArray("{\"id\":\"1\",\"url\":\"u\",\"token\":\"t\",\"agentId\":\"7\"}");
        // A fraction is refused here, not cut down to 7.
        QTest::newRow("agentId with fraction")
            << QByteArray("{\"id\":\"1\",\"url\":\"u\",\"token\":\"t\",\"agentId\":7.5}");
        QTest::newRow("account id as text") << QByteArray(
            "{\"id\":\"1\",\"url\":\"u\",\"token\":\"t\",\"accounts\":[{\"id\":\"7\"}]}");
        QTest::newRow("account without id") << QByteArray(
            "{\"id\":\"1\",\"url\":\"u\",\"token\":\"t\",\"accounts\":[{\"name\":\"x\"}]}");
        QTest::newRow("accounts not a list")
            << QByteArray("{\"id\":\"1\",\"url\":\"u\",\"token\":\"t\",\"accounts\":{}}");
        QTest::newRow("no token") << QByteArray("{\"id\":\"1\",\"url\":\"u\"}");
    }

    void unreadableRecords() {
        QFETCH(QByteArray, json);
        // Passes only for a FormatError or a type derived from it; another exception, or none,
        // fails the row.
        QVERIFY_THROWS_EXCEPTION(FormatError, ServerConfig::fromJson(object(json)));
    }
};

QTEST_GUILESS_MAIN(TestServerRecords)
#include "tst_server_records.moc"
