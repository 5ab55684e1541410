// The stand-in server's lists come in pages as a real server's do: the page asked for, of the
// server's size, a short or empty page at the end, and contacts echoing the page as sent.
#include "screens/paged_fixture.h"
#include "standin_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QTest>

#include <memory>

// Walks each list endpoint through pages 1 to 3 and collects the ids, to show that no row is
// repeated or lost. The data rows give the request and the page size; reply() sends it and returns
// the parsed answer.
class TstStandinPaging : public QObject {
    Q_OBJECT

private slots:
    void init();
    void listsComeInPages_data();
    void listsComeInPages();

private:
    QJsonObject reply(const QByteArray &method, const QString &pathAndQuery,
                      const QByteArray &body);

    std::unique_ptr<StandinServer> m_server;
    QNetworkAccessManager m_network;
};

// The amounts match the table's totals and give each list a full, a short and an empty page: 40
// conversations by 25 make 25, 15 and 0, and 20 contacts by 15 make 15, 5 and 0.
void TstStandinPaging::init() {
    m_server = std::make_unique<StandinServer>();
    QVERIFY(m_server->listen());
    PagedFixture::fillConversations(*m_server, 40);
    PagedFixture::fillContacts(*m_server, 20);
}

// The path is taken relative to account 1. A timeout or a body that is no JSON object gives an
// empty object, which fails the count on any page that should have rows.
QJsonObject TstStandinPaging::reply(const QByteArray &method, const QString &pathAndQuery,
                                    const QByteArray &body) {
    QNetworkRequest request(QUrl(m_server->baseUrl() + "/api/v1/accounts/1" + pathAndQuery));
    request.setRawHeader("api_access_token", m_server->token().toUtf8());
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    std::unique_ptr<QNetworkReply> answer(m_network.sendCustomRequest(request, method, body));
    // The request only advances while the event loop runs, which qWaitFor sees to.
    if (!QTest::qWaitFor([&] { return answer->isFinished(); }, 20000))
        return {};
    return QJsonDocument::fromJson(answer->readAll()).object();
}

void TstStandinPaging::listsComeInPages_data() {
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("pathAndQuery"); // "page=" is added
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("perPage");
    QTest::addColumn<int>("total");
    QTest::addColumn<bool>("echoesPage");

    // The totals for the filter rows equal those of the plain lists, so each filter has to match
    // every row of its fixture.
    const QByteArray byAgent =
        R"({"payload":[{"attribute_key":"assignee_id",)"
        R"("filter_operator":"equal_to","values":[7],"query_operator":null}]})";
    const QByteArray byLabel =
        R"({"payload":[{"attribute_key":"labels",)"
        R"("filter_operator":"equal_to","values":["vip"],"query_operator":null}]})";
    QTest::newRow("conversations")
        << QByteArray("GET") << "/conversations?assignee_type=me&status=open&" << QByteArray() << 25
        << 40 << false;
    QTest::newRow("conversation filter")
        << QByteArray("POST") << "/conversations/filter?" << byAgent << 25 << 40 << false;
    QTest::newRow("contacts") << QByteArray("GET") << "/contacts?sort=name&" << QByteArray() << 15
                              << 20 << true;
    QTest::newRow("contact search")
        << QByteArray("GET") << "/contacts/search?q=cliente&" << QByteArray() << 15 << 20 << true;
    QTest::newRow("contact filter")
        << QByteArray("POST") << "/contacts/filter?" << byLabel << 15 << 20 << true;
}

void TstStandinPaging::listsComeInPages() {
    QFETCH(QByteArray, method);
    QFETCH(QString, pathAndQuery);
    QFETCH(QByteArray, body);
    QFETCH(int, perPage);
    QFETCH(int, total);
    QFETCH(bool, echoesPage);

    // The rows sit in "payload", either at the top level or inside "data", depending on the
    // endpoint.
    const auto rowsOf = [](const QJsonObject &answer) {
        const QJsonObject wrapped = answer.contains("data") ? answer["data"].toObject() : answer;
        return wrapped["payload"].toArray();
    };
    QSet<qint64> seen;
    for (int page = 1; page <= 3; ++page) {
        const QJsonObject answer =
            reply(method, pathAndQuery + "page=" + QString::number(page), body);
        const QJsonArray rows = rowsOf(answer);
        // For 40 rows by 25, page 2 leaves 40 - 25 = 15 and page 3 leaves 40 - 50 = -10, which the
        // lower bound turns into 0.
        QCOMPARE(rows.size(), qBound(0, total - (page - 1) * perPage, perPage));
        for (const QJsonValue row : rows) {
            QVERIFY(!seen.contains(row["id"].toInteger())); // no row on two pages
            seen.insert(row["id"].toInteger());
        }
        // The page comes back as the text it was sent as, "2" and not 2; QJsonValue tells the two
        // apart.
        if (echoesPage)
            QCOMPARE(answer["meta"]["current_page"], QJsonValue(QString::number(page)));
    }
    // With repeats ruled out above, reaching the total means that no row was skipped between
    // pages.
    QCOMPARE(seen.size(), total);

    // Without a page the first one comes, and contacts say so with the number 1.
    QString firstPage = pathAndQuery;
    // Drops the trailing "&" or "?" that was there for "page=" to follow.
    firstPage.chop(1);
    const QJsonObject answer = reply(method, firstPage, body);
    QCOMPARE(rowsOf(answer).size(), perPage);
    if (echoesPage)
        QCOMPARE(answer["meta"]["current_page"], QJsonValue(1));
}

QTEST_MAIN(TstStandinPaging)
#include "tst_standin_paging.moc"
