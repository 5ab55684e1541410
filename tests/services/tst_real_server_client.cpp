// The client against the stand-in where it behaves as a real Chatwoot server does and a naive
// client fails: source ids of each channel, agents who cannot see an inbox, reopening that
// reassigns, and a page size of the server's own.
#include "screens/common/list_sources.h"
#include "services/api_errors.h"
#include "services/chatwoot_api.h"
#include "services/file_download.h"
#include "standin_data.h"
#include "standin_server.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "common/await_task.h"

#include <algorithm>
#include <map>
#include <memory>

using TestAwait::await;

namespace {

constexpr qint64 me = 7;           // the profile's user
constexpr qint64 adminAccount = 1; // where the profile is an administrator
constexpr qint64 agentAccount = 2; // where it is an agent, member of inboxes 5 and 7

QList<qint64> sortedIds(const QList<QJsonObject> &objects) {
    QList<qint64> ids;
    for (const QJsonObject &object : objects)
        ids.append(object["id"].toInteger());
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The first contact of the account with both a phone and an e-mail address.
QJsonObject reachableContact(StandinAccount &account) {
    for (const QJsonObject &contact : std::as_const(account.contacts))
        if (contact["phone_number"].isString() && contact["email"].isString())
            return contact;
    return {};
}

} // namespace

class TstRealServerClient : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void conversationsStartWithTheChannelsSourceId_data();
    void conversationsStartWithTheChannelsSourceId();
    void transferTargetsSeeTheInbox_data();
    void transferTargetsSeeTheInbox();
    void reopeningTellsWhenTheServerAssigned_data();
    void reopeningTellsWhenTheServerAssigned();
    void aRevokedTokenIsToldApartFromAMissingRight_data();
    void aRevokedTokenIsToldApartFromAMissingRight();
    void attachmentsComeThroughActiveStorage();
    void conversationListsFollowTheServersPageSize_data();
    void conversationListsFollowTheServersPageSize();

private:
    ChatwootApi &api(qint64 accountId = adminAccount);
    StandinAccount &account(qint64 id = adminAccount) { return *m_server->data().account(id); }

    std::unique_ptr<StandinServer> m_server;
    std::map<qint64, std::unique_ptr<ChatwootApi>> m_apis;
};

void TstRealServerClient::init() {
    m_server = std::make_unique<StandinServer>();
    QVERIFY(m_server->listen());
    // A Twilio WhatsApp inbox beside the demo's channels.
    account().inboxes.append(QJsonObject{{"id", 90},
                                         {"name", "Twilio WhatsApp"},
                                         {"channel_type", "Channel::TwilioSms"},
                                         {"medium", "whatsapp"}});
}

void TstRealServerClient::cleanup() {
    m_apis.clear();
    m_server.reset();
}

ChatwootApi &TstRealServerClient::api(qint64 accountId) {
    auto &client = m_apis[accountId];
    if (!client)
        client = std::make_unique<ChatwootApi>(m_server->baseUrl(), m_server->token(), accountId);
    return *client;
}

// The phone as the agent sees it ("+5511...") is no source id for a WhatsApp inbox: the
// server's list gives each channel's own form, and a conversation starts with it.
void TstRealServerClient::conversationsStartWithTheChannelsSourceId_data() {
    QTest::addColumn<qint64>("inboxId");
    QTest::addColumn<QString>("form"); // of the contact's source id there
    QTest::newRow("WhatsApp: the phone's digits") << qint64(1) << "digits";
    QTest::newRow("Twilio WhatsApp") << qint64(90) << "whatsapp:phone";
    QTest::newRow("e-mail: the address") << qint64(4) << "email";
    QTest::newRow("API: the server's") << qint64(2) << "any";
}

void TstRealServerClient::conversationsStartWithTheChannelsSourceId() {
    QFETCH(qint64, inboxId);
    QFETCH(QString, form);
    const QJsonObject contact = reachableContact(account());
    QVERIFY(!contact.isEmpty());
    const qint64 contactId = contact["id"].toInteger();
    const QString phone = contact["phone_number"].toString();
    const QString expected = form == u"digits"           ? QString(phone).remove(u'+')
                             : form == u"whatsapp:phone" ? "whatsapp:" + phone
                             : form == u"email"          ? contact["email"].toString()
                                                         : QString();

    const QList<ContactableInbox> reachable = await(api().contactableInboxes(contactId));
    const auto found = std::find_if(reachable.begin(), reachable.end(), [&](const auto &r) {
        return r.inbox["id"].toInteger() == inboxId;
    });
    QVERIFY(found != reachable.end());
    if (expected.isEmpty())
        QVERIFY(!found->sourceId.isEmpty());
    else
        QCOMPARE(found->sourceId, expected);
    QVERIFY(await(api().createConversation(contactId, inboxId, found->sourceId)) > 0);

    // The phone as typed, which a client that makes the source id itself would send.
    std::optional<QString> reason;
    try {
        await(api().createConversation(contactId, inboxId, phone));
    } catch (const ApiException &refused) {
        reason = refused.reason().value_or("no reason");
    }
    const bool refusesPhone = form.contains(u"digits") || form.startsWith(u"whatsapp");
    QCOMPARE(reason.has_value(), refusesPhone);
    if (reason)
        QVERIFY2(reason->contains(u"invalid source id"), qPrintable(*reason));
}

// Administrators see every inbox; agents only those they are members of.
void TstRealServerClient::transferTargetsSeeTheInbox_data() {
    QTest::addColumn<QList<qint64>>("inboxIds");
    QTest::addColumn<QList<qint64>>("agents");
    QTest::newRow("WhatsApp Suporte") << QList<qint64>{1} << QList<qint64>{3, 4, 5, 6, 7};
    QTest::newRow("E-mail Atendimento") << QList<qint64>{4} << QList<qint64>{3, 5, 7};
    QTest::newRow("both (bulk)") << QList<qint64>{1, 4} << QList<qint64>{3, 5, 7};
    QTest::newRow("none") << QList<qint64>{} << QList<qint64>{3, 4, 5, 6, 7, 8};
}

void TstRealServerClient::transferTargetsSeeTheInbox() {
    QFETCH(QList<qint64>, inboxIds);
    QFETCH(QList<qint64>, agents);
    QCOMPARE(sortedIds(await(api().assignableAgents(inboxIds))), agents);
    if (inboxIds.size() != 1)
        return;
    qint64 conversationId = 0;
    for (const QJsonObject &conversation : std::as_const(account().conversations))
        if (conversation["inbox_id"].toInteger() == inboxIds.first())
            conversationId = conversation["id"].toInteger();
    QCOMPARE(sortedIds(await(api().assignableAgentsFor(conversationId))), agents);

    // A server without the list: every agent, as before.
    RouteOverride missing;
    missing.status = 404;
    m_server->overrideRoute("GET", "/api/v1/accounts/1/assignable_agents", missing);
    QCOMPARE(sortedIds(await(api().assignableAgents(inboxIds))), sortedIds(account().agents));
}

void TstRealServerClient::reopeningTellsWhenTheServerAssigned_data() {
    QTest::addColumn<qint64>("accountId");
    QTest::addColumn<qint64>("assigneeBefore");
    QTest::addColumn<bool>("told");
    QTest::newRow("an agent, unassigned") << agentAccount << qint64(0) << true;
    QTest::newRow("an agent, someone else's") << agentAccount << qint64(10) << true;
    QTest::newRow("an agent, already theirs") << agentAccount << me << false;
    QTest::newRow("an administrator") << adminAccount << qint64(0) << false;
}

void TstRealServerClient::reopeningTellsWhenTheServerAssigned() {
    QFETCH(qint64, accountId);
    QFETCH(qint64, assigneeBefore);
    QFETCH(bool, told);
    StandinAccount &where = account(accountId);
    QJsonObject *conversation = nullptr;
    for (QJsonObject &candidate : where.conversations)
        if (candidate["inbox_id"].toInteger() == (accountId == agentAccount ? 5 : 1))
            conversation = &candidate;
    QVERIFY(conversation);
    const qint64 id = (*conversation)["id"].toInteger();
    (*conversation)["status"] = "resolved";
    QJsonObject meta = (*conversation)["meta"].toObject();
    if (const QJsonObject *agent = where.agent(assigneeBefore))
        meta["assignee"] = *agent;
    else
        meta.remove("assignee");
    (*conversation)["meta"] = meta;

    QCOMPARE(await(api(accountId).reopenTakesAssignee(id, me)), told);
    const QJsonObject after = *where.conversation(id);
    QCOMPARE(after["status"].toString(), "open");
    QCOMPARE(after["meta"]["assignee"]["id"].toInteger(),
             accountId == agentAccount ? me : assigneeBefore);
}

// Every 401 of a revoked token says "Invalid Access Token", and so does the profile; an action
// the agent may not take answers 401 too, with another text, and the token still works.
void TstRealServerClient::aRevokedTokenIsToldApartFromAMissingRight_data() {
    QTest::addColumn<QString>("situation");
    QTest::addColumn<bool>("tokenRefused");
    QTest::newRow("revoked token") << "revoked" << true;
    QTest::newRow("an administrator's action, as an agent") << "right" << false;
    QTest::newRow("one route says so, the profile answers") << "route" << false;
}

void TstRealServerClient::aRevokedTokenIsToldApartFromAMissingRight() {
    QFETCH(QString, situation);
    QFETCH(bool, tokenRefused);
    ChatwootApi &client = api(agentAccount); // with the token of now
    if (situation == u"revoked")
        m_server->setToken(QStringLiteral("o-novo-token"));
    if (situation == u"route") {
        RouteOverride refused;
        refused.status = 401;
        refused.body = R"({"error":"Invalid Access Token"})";
        m_server->overrideRoute("POST", "/api/v1/accounts/2/labels", refused);
    }
    std::optional<QString> failure;
    bool refusedAsToken = false;
    try {
        await(client.createLabel("novo"));
    } catch (const TokenRefused &refused) {
        refusedAsToken = true;
        failure = refused.message();
    } catch (const ApiException &refused) {
        failure = refused.message();
    }
    QVERIFY(failure);
    QVERIFY2(refusedAsToken == tokenRefused, qPrintable(*failure));
    if (tokenRefused)
        QCOMPARE(*failure, QStringLiteral("Token recusado pelo servidor"));
}

// An attachment's data_url is Active Storage's address on the server, which redirects to the
// storage service elsewhere (S3, GCS: here another port); the file comes from there, and the
// token goes to neither.
void TstRealServerClient::attachmentsComeThroughActiveStorage() {
    StandinServer storage;
    QVERIFY(storage.listen());
    StandinData &data = m_server->data();
    data.redirectMediaThroughStorage(storage.baseUrl());
    QString url;
    for (const QList<QJsonObject> &messages : std::as_const(account().messages))
        for (const QJsonObject &message : messages)
            for (const QJsonValue attachment : message["attachments"].toArray())
                if (url.isEmpty())
                    url = attachment["data_url"].toString();
    QVERIFY2(url.startsWith(m_server->baseUrl() + "/rails/active_storage/"), qPrintable(url));

    QTemporaryDir folder;
    QNetworkAccessManager network;
    FileDownload *download = FileDownload::toPath(&network, QUrl(url), folder.filePath("file"));
    QSignalSpy finished(download, &FileDownload::finished);
    QVERIFY(finished.wait(5000));
    QCOMPARE(finished.first().first().value<FileDownload::Outcome>(), FileDownload::Outcome::Saved);
    QVERIFY(QFileInfo(folder.filePath("file")).size() > 0);
    QCOMPARE(storage.requests().size(), 1);
    QVERIFY(storage.requests().first().path.startsWith("/media/"));
    QVERIFY(storage.requests().first().header("api_access_token").isEmpty());
    QVERIFY(m_server->requests().last().header("api_access_token").isEmpty());
    delete download;
}

// The server's page size is its own setting: the list reads on until the tab's count, however
// many rows a page holds.
void TstRealServerClient::conversationListsFollowTheServersPageSize_data() {
    QTest::addColumn<int>("perPage");
    QTest::newRow("4") << 4;
    QTest::newRow("10") << 10;
    QTest::newRow("25") << 25;
}

void TstRealServerClient::conversationListsFollowTheServersPageSize() {
    QFETCH(int, perPage);
    m_server->data().conversationsPerPage = perPage;
    const qint64 all = await(api().conversations("all", "open")).all();
    QVERIFY(all > perPage || perPage == 25);

    const PageLoader::Fetch fetch = ListSources::conversations(&api(), "all", "open");
    QSet<qint64> seen;
    int pages = 0;
    for (int page = 1; page < 100; ++page) {
        const PageLoader::Page got = await(fetch(page));
        ++pages;
        for (const QJsonObject &row : got.rows)
            seen.insert(row["id"].toInteger());
        if (!got.full)
            break;
    }
    QCOMPARE(qint64(seen.size()), all);
    QCOMPARE(pages, int((all + perPage - 1) / perPage));
}

QTEST_GUILESS_MAIN(TstRealServerClient)
#include "tst_real_server_client.moc"
