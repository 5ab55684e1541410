/*
 * Posts a customer message at a fixed interval, so that conversations keep moving without anyone
 * writing. The constructor starts a repeating timer, and each tick picks one open conversation of
 * the first account and the next of a few fixed texts. A single turn counter drives both choices,
 * and a tick that finds no account or no open conversation leaves it unchanged.
 */
#include "standin_customer_traffic.h"

#include "standin_events.h"
#include "standin_server.h"
#include "standin_shapes.h"

#include <QJsonArray>

namespace {

constexpr int incoming = 0;

const char *const lines[] = {
    "Oi, alguém pode me ajudar?",           "Meu pedido ainda não chegou 😕",
    "Vocês têm esse modelo no tamanho M?",  "Obrigado pelo retorno!",
    "Consigo trocar a forma de pagamento?", "*Urgente*: preciso da segunda via do boleto",
};

} // namespace

StandinCustomerTraffic::StandinCustomerTraffic(StandinServer &server,
                                               std::chrono::milliseconds interval, QObject *parent)
    : QObject(parent)
    , m_server(server) {
    connect(&m_timer, &QTimer::timeout, this, &StandinCustomerTraffic::postNext);
    m_timer.start(interval);
}

void StandinCustomerTraffic::postNext() {
    StandinData &data = m_server.data();
    if (data.accounts.isEmpty())
        return;
    StandinAccount &account = data.accounts.first();
    // Collected anew on each tick, so a conversation that was resolved or snoozed meanwhile gets
    // no message.
    QList<qint64> open;
    for (const QJsonObject &conversation : std::as_const(account.conversations))
        if (conversation.value(QStringLiteral("status")).toString() == QLatin1String("open"))
            open.append(conversation.value(QStringLiteral("id")).toInteger());
    if (open.isEmpty())
        return;
    // With 4 open conversations, turn 10 picks index 10 % 4 = 2 and text 10 % 6 = 4. The check
    // above rules out a division by zero.
    const qint64 conversationId = open.at(m_turn % open.size());
    const QString text = QString::fromUtf8(lines[m_turn % std::size(lines)]);
    ++m_turn;
    // The id was just read from this account's list, so the lookup finds it.
    const QJsonObject *conversation = account.conversation(conversationId);
    const QJsonObject message{
        {"content", text},
        {"inbox_id", conversation->value(QStringLiteral("inbox_id"))},
        {"message_type", incoming},
        {"content_type", "text"},
        {"status", "sent"},
        {"content_attributes", QJsonObject()},
        {"created_at", StandinData::now()},
        {"private", false},
        {"source_id", QJsonValue()},
        {"sender", StandinShapes::contactPush((*conversation)["meta"]["sender"].toObject())},
    };
    StandinEvents::postMessage(data, account, conversationId, message);
}
