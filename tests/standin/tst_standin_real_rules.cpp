// Where a real Chatwoot server behaves in ways a client trips on, the stand-in does the same:
// replies the channel refuses after storing them, events only for those who see the inbox,
// page sizes set by the server, and the model's rules on label titles and phones.
#include "services/api_errors.h"
#include "services/chatwoot_api.h"
#include "services/chatwoot_cable.h"
#include "standin_cable.h"
#include "standin_data.h"
#include "standin_delivery.h"
#include "standin_events.h"
#include "standin_server.h"
#include "standin_shapes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

#include "common/await_task.h"

#include <algorithm>
#include <map>
#include <memory>

using TestAwait::await;

namespace {

constexpr qint64 adminAccount = 1; // where the profile (user 7) is an administrator
constexpr qint64 agentAccount = 2; // where it is an agent, member of inboxes 5 and 7

// One call of the server's onEvent hook. The account id the hook also gets is dropped, so an entry
// alone does not tell which account it came from.
struct Event {
    QString name;
    QJsonObject data;
};

// The first conversation of an inbox.
qint64 conversationIn(StandinAccount &account, qint64 inboxId) {
    for (const QJsonObject &conversation : std::as_const(account.conversations))
        if (conversation["inbox_id"].toInteger() == inboxId)
            return conversation["id"].toInteger();
    // Zero stands for an inbox with no conversation; eventsReachOnlyWhoSeesTheInbox checks for it
    // before it writes.
    return 0;
}

// Reads the message from the server's own data rather than through the API, afresh on each call,
// so QTRY_COMPARE can poll it until the channel has answered. A missing message gives an empty
// object, whose status reads as an empty string and fails the comparison.
QJsonObject storedMessage(StandinAccount &account, qint64 conversationId, qint64 messageId) {
    for (const QJsonObject &message : account.messages.value(conversationId))
        if (message["id"].toInteger() == messageId)
            return message;
    return {};
}

} // namespace

// Every test function and every data row runs against a server of its own. Tests write through the
// client or a raw request, then look at three places: the answer, the message as the server stores
// it, and the events recorded in m_events.
class TstStandinRealRules : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void aReplyOutsideTheWindowFailsAfterItIsStored_data();
    void aReplyOutsideTheWindowFailsAfterItIsStored();
    void aFailedReplyIsSentAgainByRetry();
    void eventsReachOnlyWhoSeesTheInbox_data();
    void eventsReachOnlyWhoSeesTheInbox();
    void theModelsRulesRefuse_data();
    void theModelsRulesRefuse();

private:
    // One client per account, made on first use and kept until cleanup().
    ChatwootApi &api(qint64 accountId = adminAccount);
    // A WhatsApp conversation whose customer last wrote too long ago.
    qint64 closedWindowConversation();
    // Looks in the administrator's account, and needs a conversation that already has a message:
    // constLast() may not be called on an empty list.
    qint64 newestMessageId(qint64 conversationId);

    // Declared before the clients, so that it outlives them even when the members are destroyed
    // without cleanup().
    std::unique_ptr<StandinServer> m_server;
    std::map<qint64, std::unique_ptr<ChatwootApi>> m_apis;
    // Filled by the hook that init() installs; a test clears it to count the events of one step
    // alone.
    QList<Event> m_events;
};

// Qt Test runs this before each data row as well, so a can_reply flag or a message changed by one
// row does not reach the next. If listening fails, the test function itself is not run.
void TstStandinRealRules::init() {
    m_server = std::make_unique<StandinServer>();
    QVERIFY(m_server->listen());
    m_events.clear();
    m_server->data().onEvent = [this](qint64, const QString &name, const QJsonObject &data) {
        m_events.append({name, data});
    };
}

// The clients hold the address of this server, so they go first; the next init() starts another
// server, and a kept client would still call the old address.
void TstStandinRealRules::cleanup() {
    m_apis.clear();
    m_server.reset();
}

ChatwootApi &TstStandinRealRules::api(qint64 accountId) {
    // Indexing the map inserts an empty pointer for a new account, which the next lines fill.
    // References handed out earlier stay valid, since std::map does not move its entries.
    auto &client = m_apis[accountId];
    if (!client)
        client = std::make_unique<ChatwootApi>(m_server->baseUrl(), m_server->token(), accountId);
    return *client;
}

// Closes the window by hand, by turning can_reply off in the stored conversation, so the test does
// not depend on how old the demo messages are.
qint64 TstStandinRealRules::closedWindowConversation() {
    StandinAccount &account = *m_server->data().account(adminAccount);
    const qint64 id = conversationIn(account, 1); // WhatsApp Suporte
    (*account.conversation(id))["can_reply"] = false;
    return id;
}

qint64 TstStandinRealRules::newestMessageId(qint64 conversationId) {
    return m_server->data()
        .account(adminAccount)
        ->messages.value(conversationId)
        .constLast()["id"]
        .toInteger();
}

// With the window closed, the plain outgoing reply is the one body that must fail. The private
// note and the template must stay sent.
void TstStandinRealRules::aReplyOutsideTheWindowFailsAfterItIsStored_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("status"); // once the channel has answered
    QTest::newRow("a reply") << QByteArray(R"({"content":"Oi","message_type":"outgoing"})")
                             << "failed";
    QTest::newRow("a note") << QByteArray(R"({"content":"Nota","private":true})") << "sent";
    // The two adjacent raw literals join into one JSON object, in which "UTILITY" becomes the
    // value of "category".
    QTest::newRow("a template")
        << QByteArray(R"({"content":"Olá","template_params":{"name":"retorno","category":)"
                      R"("UTILITY","language":"pt_BR","processed_params":{}}})")
        << "sent";
}

void TstStandinRealRules::aReplyOutsideTheWindowFailsAfterItIsStored() {
    QFETCH(QByteArray, body);
    QFETCH(QString, status);
    const qint64 id = closedWindowConversation();
    // Checks first that the closed window reaches the client; otherwise the rows that expect
    // "sent" could pass with the window open.
    QCOMPARE(await(api().messagesPage(id)).canReply, std::optional<bool>(false));

    // Stored and answered as sent, whatever the channel will make of it.
    QNetworkAccessManager network;
    // Posted without the client's send methods, so that each row's body goes out exactly as
    // written and the HTTP status can be read. The address and headers still come from the client.
    QNetworkRequest request(
        QUrl(api()._acc() + "/conversations/" + QString::number(id) + "/messages"));
    for (const auto &[name, value] : api()._headers())
        request.setRawHeader(name, value);
    // Declared after the manager, so the reply is deleted before it.
    std::unique_ptr<QNetworkReply> reply(network.post(request, body));
    QTRY_VERIFY(reply->isFinished());
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    const qint64 messageId = newestMessageId(id);
    // The answer says "sent" even in the row that ends as "failed": the refusal comes after the
    // request has been answered.
    QCOMPARE(QJsonDocument::fromJson(reply->readAll())["status"].toString(), "sent");

    StandinAccount &account = *m_server->data().account(adminAccount);
    const bool failed = status == u"failed";
    // A message starts as "sent", so the comparison below would succeed at once for the note and
    // the template. The pause gives a late failure time to show itself.
    if (!failed)
        QTest::qWait(20); // the channel's answer would have come by now
    QTRY_COMPARE(storedMessage(account, id, messageId)["status"].toString(), status);
    const QJsonObject stored = storedMessage(account, id, messageId);
    // Undefined means the key is absent: a message that went through must not carry external_error
    // at all, not even as null.
    QCOMPARE(stored["content_attributes"]["external_error"],
             failed ? QJsonValue(StandinDelivery::windowClosedReason())
                    : QJsonValue(QJsonValue::Undefined));
    QStringList names;
    for (const Event &event : std::as_const(m_events))
        names << event.name;
    // The later change of status must be announced, and without a failure there must be no such
    // event.
    QCOMPARE(names.contains("message.updated"), failed);
}

// Retries the same message twice, first with the window still closed and then after the customer
// has written, and tells the outcomes apart by the number of events.
void TstStandinRealRules::aFailedReplyIsSentAgainByRetry() {
    const qint64 id = closedWindowConversation();
    await(api().sendText(id, "Oi", false));
    const qint64 messageId = newestMessageId(id);
    StandinAccount &account = *m_server->data().account(adminAccount);
    // The retry needs a message that has already failed, and the failure arrives some time after
    // sendText() has returned.
    QTRY_COMPARE(storedMessage(account, id, messageId)["status"].toString(), "failed");

    // Still outside the window: sent, then failed again.
    m_events.clear();
    await(api().retryMessage(id, messageId));
    // One event for the return to "sent" and one for the new failure. The second may come after
    // the retry was answered, hence the polling.
    QTRY_COMPARE(m_events.size(), 2);
    QCOMPARE(m_events[0].data["status"].toString(), "sent");
    QCOMPARE(m_events[1].data["status"].toString(), "failed");

    // The customer wrote again: the window is open, and the retry goes through.
    StandinEvents::postMessage(m_server->data(), account, id,
                               {{"content", "Ainda estou aqui"},
                                {"message_type", StandinShapes::Incoming},
                                {"created_at", StandinData::now()},
                                {"private", false}});
    // can_reply was set to false by hand; the incoming message, dated now, is what must turn it
    // back to true.
    QCOMPARE(await(api().messagesPage(id)).canReply, std::optional<bool>(true));
    // Drops what the customer's message emitted, so that the count below covers the retry alone.
    m_events.clear();
    await(api().retryMessage(id, messageId));
    QCOMPARE(storedMessage(account, id, messageId)["status"].toString(), "sent");
    // Time for a second event, a failure, to turn up; without the pause a count of one would prove
    // little.
    QTest::qWait(20);
    QCOMPARE(m_events.size(), 1);
    QCOMPARE(m_events[0].name, "message.updated");
}

// Membership decides for an agent and not for an administrator: the agent hears inbox 5 but not 6,
// while the administrator hears inbox 4 without belonging to it.
void TstStandinRealRules::eventsReachOnlyWhoSeesTheInbox_data() {
    QTest::addColumn<qint64>("accountId");
    QTest::addColumn<qint64>("inboxId");
    QTest::addColumn<bool>("heard");
    QTest::newRow("an agent, member") << agentAccount << qint64(5) << true;
    QTest::newRow("an agent, not a member") << agentAccount << qint64(6) << false;
    QTest::newRow("an administrator, not a member") << adminAccount << qint64(4) << true;
}

void TstStandinRealRules::eventsReachOnlyWhoSeesTheInbox() {
    QFETCH(qint64, accountId);
    QFETCH(qint64, inboxId);
    QFETCH(bool, heard);
    StandinData &data = m_server->data();
    // Takes the place of the recorder from init(): events now go out over the cable, and m_events
    // stays empty in this test.
    data.onEvent = m_server->cable().eventSink();
    const qint64 conversationId = conversationIn(*data.account(accountId), inboxId);
    QVERIFY(conversationId > 0);
    // Makes sure the row shows what it claims: were user 7 a member, the event could arrive for
    // that reason and not because of the role.
    if (accountId == adminAccount) // the profile's user is no member of this inbox
        QVERIFY(!data.account(accountId)->inboxMembers.value(inboxId).contains(7));

    ChatwootCable cable(m_server->baseUrl().replace("http", "ws") + "/cable",
                        data.profile["pubsub_token"].toString(), accountId, 7);
    // Attached before connecting, so that no event can slip by unrecorded.
    QSignalSpy received(&cable, &ChatwootCable::eventReceived);
    cable.connect();
    // The write has to wait for the connection. An event sent earlier would be missed, and the row
    // that expects silence would pass for the wrong reason.
    QTRY_VERIFY(cable.isConnected());
    await(api(accountId).toggleStatus(conversationId, "pending"));
    // A write of the agent's own inbox afterwards: once it is heard, the first had its chance.
    const qint64 own = conversationIn(*data.account(accountId), accountId == agentAccount ? 7 : 1);
    await(api(accountId).toggleStatus(own, "pending"));
    QTRY_VERIFY(std::any_of(received.begin(), received.end(), [&](const QList<QVariant> &args) {
        return args.at(0).value<CableEvent>().data["id"].toInteger() == own;
    }));
    // Looked up only after the second write was heard, so a missing event here counts as withheld
    // and not as late. The generic lambda makes args a dependent type, which is why value needs
    // the template keyword.
    const bool first = std::any_of(received.begin(), received.end(), [&](const auto &args) {
        return args.at(0).template value<CableEvent>().data["id"].toInteger() == conversationId;
    });
    QCOMPARE(first, heard);
    // Ends the connection while the server is still up; cleanup() takes the server down
    // afterwards.
    cable.dispose();
}

void TstStandinRealRules::theModelsRulesRefuse_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("reason"); // empty: taken
    QTest::newRow("label, letters and digits") << "label"
                                               << "vip2"
                                               << "";
    QTest::newRow("label, accents and dashes") << "label"
                                               << "pós-venda_1"
                                               << "";
    // A title needs more than one character, although the letter itself is allowed.
    QTest::newRow("label, one letter") << "label"
                                       << "a"
                                       << "Title is invalid";
    QTest::newRow("label, a blank") << "label"
                                    << "pos venda"
                                    << "Title is invalid";
    QTest::newRow("label, a leading dash") << "label"
                                           << "-vip"
                                           << "Title is invalid";
    QTest::newRow("phone, international") << "phone"
                                          << "+5511988887777"
                                          << "";
    // The lower bound: a plus and two digits are enough.
    QTest::newRow("phone, shortest") << "phone"
                                     << "+12"
                                     << "";
    QTest::newRow("phone, no plus") << "phone"
                                    << "5511988887777"
                                    << "Phone number is invalid";
    QTest::newRow("phone, leading zero") << "phone"
                                         << "+0511988887777"
                                         << "Phone number is invalid";
    // One digit above the fifteen that an international number may have.
    QTest::newRow("phone, 16 digits") << "phone"
                                      << "+1234567890123456"
                                      << "Phone number is invalid";
}

// Sends each value through the client as a label title or as the phone of the account's first
// contact, and compares the server's reason with the expected one.
void TstStandinRealRules::theModelsRulesRefuse() {
    QFETCH(QString, what);
    QFETCH(QString, value);
    QFETCH(QString, reason);
    // Stays unset when the value is taken, which the final comparison reads as an empty reason.
    std::optional<QString> refused;
    try {
        if (what == u"label")
            await(api().createLabel(value));
        else
            await(api().updateContact(
                m_server->data().account(adminAccount)->contacts.first()["id"].toInteger(),
                {{"phone_number", value}}));
    } catch (const ApiException &error) {
        // A refusal that gives no reason becomes a text that no row expects, so it cannot pass for
        // an accepted value.
        refused = error.reason().value_or("no reason");
    }
    QCOMPARE(refused.value_or(QString()), reason);
}

// Needs an event loop for the network but no display, so a plain QCoreApplication is enough.
QTEST_GUILESS_MAIN(TstStandinRealRules)
#include "tst_standin_real_rules.moc"
