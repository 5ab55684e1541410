/*
 * Generates the demo conversations with their messages, labels, priorities and read states, all
 * decided by the display id and the given now. addConversation first settles a Plan, lets
 * messagesOf turn a scripted thread into messages, then appends the conversation and feeds the
 * messages through StandinData::addMessage, which fills in the derived fields. Message and
 * attachment ids come from the counters in StandinData, which run on across accounts. Contacts,
 * agents, teams and labels must be in place before addConversations is called; at the end it
 * writes activity times back to the contacts and renews the sender copies in the conversations.
 */
#include "standin_demo_data.h"
#include "standin_demo_threads.h"
#include "standin_media.h"
#include "standin_shapes.h"

#include <QHash>
#include <QJsonArray>
#include <QUuid>

namespace StandinDemoData {
namespace {

// Who a conversation is assigned to, seen from the agent with agentId: that agent, another
// confirmed agent, or nobody.
enum class Assignee { Mine, OtherAgent, Nobody };

// Patterns of coprime lengths, so statuses and assignee kinds meet in every combination.
const char *const statuses[] = {"open", "open",    "pending", "open",    "resolved",
                                "open", "snoozed", "open",    "pending", "resolved"};
// Seven entries against ten statuses, so the pairing repeats only after 70 conversations. Display
// id 9 takes status 8 (pending) and entry 8 % 7 = 1 (OtherAgent). Changing either length to one
// that shares a factor with the other shortens that cycle.
const Assignee assignees[] = {Assignee::Mine,  Assignee::OtherAgent, Assignee::Nobody,
                              Assignee::Mine,  Assignee::OtherAgent, Assignee::Mine,
                              Assignee::Nobody};

int conversationCount(qint64 accountId) {
    return accountId == 1 ? 48 : 12;
}

QString firstName(const QJsonObject &person) {
    return person["name"].toString().section(u' ', 0, 0);
}

// Sizes are cached: every server in a test run builds the same files.
qint64 mediaSize(const QString &fileName) {
    // The static hash lives as long as the process, so a file is generated for measuring only the
    // first time its name is asked for.
    static QHash<QString, qint64> sizes;
    auto it = sizes.find(fileName);
    if (it == sizes.end())
        it = sizes.insert(fileName, StandinMedia::bytes(fileName).size());
    return *it;
}

// The message id in the file name keeps names distinct, as a message gets at most one attachment.
// Kinds not named below fall back to a PDF. The address uses the media origin known at this
// moment; setMediaOrigin rewrites it later if the origin changes.
QJsonObject attachment(StandinData &data, qint64 accountId, qint64 messageId, LineKind kind) {
    QString fileType = QStringLiteral("file");
    QString fileName = QStringLiteral("documento-%1.pdf").arg(messageId);
    if (kind == LineKind::IncomingImage || kind == LineKind::OutgoingImage) {
        fileType = QStringLiteral("image");
        fileName = QStringLiteral("foto-%1.png").arg(messageId);
    } else if (kind == LineKind::IncomingReceipt) {
        fileType = QStringLiteral("image");
        fileName = QStringLiteral("comprovante-%1.png").arg(messageId);
    } else if (kind == LineKind::IncomingAudio) {
        fileType = QStringLiteral("audio");
        fileName = QStringLiteral("audio-%1.wav").arg(messageId);
    }
    const bool image = fileType == "image";
    const QString url = data.mediaUrl(fileName);
    // Width and height are null for anything but images, and thumb_url is then empty.
    return {
        {"id", data.nextAttachmentId++},
        {"message_id", messageId},
        {"account_id", accountId},
        {"file_type", fileType},
        {"extension", fileName.section(u'.', -1)},
        {"data_url", url},
        {"thumb_url", image ? url : QString()},
        {"file_size", mediaSize(fileName)},
        {"width", image ? QJsonValue(StandinMedia::imageSize(fileName).width()) : QJsonValue()},
        {"height", image ? QJsonValue(StandinMedia::imageSize(fileName).height()) : QJsonValue()},
    };
}

// A new incoming kind has to be added here, or its messages count as sent by the agent.
bool isIncoming(LineKind kind) {
    return kind == LineKind::Incoming || kind == LineKind::IncomingImage ||
           kind == LineKind::IncomingReceipt || kind == LineKind::IncomingAudio ||
           kind == LineKind::IncomingFile;
}

bool hasAttachment(LineKind kind) {
    // Lists the kinds without a file, so a new text-only kind has to be added here or it is given
    // a PDF.
    return kind != LineKind::Incoming && kind != LineKind::Outgoing &&
           kind != LineKind::PrivateNote && kind != LineKind::FailedOutgoing;
}

// Everything one conversation is built from, decided by its display id.
struct Plan {
    qint64 displayId = 0;
    QJsonObject contact;
    QJsonObject inbox;
    QString status;
    QJsonObject assignee; // empty when unassigned
    QJsonObject team;     // empty when no team
    // Named in the assignment activities, and the sender of outgoing messages when nobody is
    // assigned.
    QJsonObject administrator;
    qint64 createdAt = 0;
};

// Activities have no "sender", unlike the messages built in messagesOf. The id is taken at the
// moment of the call, so calls must be made in the order of time.
QJsonObject activity(StandinData &data, const Plan &plan, qint64 at, const QString &text) {
    return {
        {"id", data.nextMessageId++}, // ids grow with time: the history pages by id
        {"content", text},
        {"inbox_id", plan.inbox["id"]},
        {"message_type", StandinShapes::Activity},
        {"content_type", "text"},
        {"status", "sent"},
        {"content_attributes", QJsonObject()},
        {"created_at", at},
        {"private", false},
        {"source_id", QJsonValue()},
    };
}

QList<QJsonObject> messagesOf(StandinData &data, qint64 accountId, const Plan &plan) {
    // Display ids start at 1 and the threads are reused in turn once they run out.
    const Thread &thread = threads(accountId).at((plan.displayId - 1) % threads(accountId).size());
    const QJsonObject replier = plan.assignee.isEmpty() ? plan.administrator : plan.assignee;
    const bool whatsapp = plan.inbox["channel_type"].toString() == "Channel::Whatsapp";
    const QString adminName = plan.administrator["name"].toString();
    QList<QJsonObject> messages;
    qint64 at = plan.createdAt;
    // Moves the clock on by a minute, so that consecutive activities don't share a timestamp.
    const auto addActivity = [&](const QString &text) {
        messages.append(activity(data, plan, at, text));
        at += minute;
    };
    for (const ThreadLine &line : thread) {
        // Taken before the assignment activities of this round are created, which keeps ids in the
        // order of the list.
        const qint64 id = data.nextMessageId++;
        const bool incoming = isIncoming(line.kind);
        // "{nome}" in the script becomes the contact's first name, "João" for "João Pedro Santos".
        // Only incoming WhatsApp messages get a source_id; for the rest it is null.
        QJsonObject message{
            {"id", id},
            {"content", QString::fromUtf8(line.text).replace("{nome}", firstName(plan.contact))},
            {"inbox_id", plan.inbox["id"]},
            {"message_type", incoming ? StandinShapes::Incoming : StandinShapes::Outgoing},
            {"content_type", "text"},
            {"status", incoming ? "sent" : "delivered"},
            {"content_attributes", QJsonObject()},
            {"created_at", at},
            {"private", line.kind == LineKind::PrivateNote},
            {"source_id", incoming && whatsapp ? QJsonValue(QStringLiteral("wamid.HBgM%1").arg(id))
                                               : QJsonValue()},
            {"sender", incoming ? StandinShapes::contactPush(plan.contact)
                                : StandinShapes::userPush(replier)},
        };
        if (line.kind == LineKind::FailedOutgoing) {
            message["status"] = "failed";
            message["content_attributes"] =
                QJsonObject{{"external_error", "Mensagem não entregue pelo canal"}};
        }
        if (hasAttachment(line.kind)) {
            // A file sent without text has null as its content rather than an empty string.
            if (message["content"].toString().isEmpty())
                message["content"] = QJsonValue();
            message["attachments"] = QJsonArray{attachment(data, accountId, id, line.kind)};
        }
        messages.append(message);
        // Gaps of 3 to 9 minutes that vary with the id: 1001 is divisible by 7 and gives 3, 1002
        // gives 4.
        at += (3 + (id % 7)) * minute;

        // Comparing addresses finds the first line even if a later one has the same text; it works
        // because the loop takes its lines by reference.
        if (&line == &thread.first()) { // assignments show right after the first words
            if (!plan.assignee.isEmpty())
                addActivity(QStringLiteral("Atribuída a %1 por %2")
                                .arg(plan.assignee["name"].toString(), adminName));
            if (!plan.team.isEmpty())
                addActivity(QStringLiteral("Atribuída à equipe %1 por %2")
                                .arg(plan.team["name"].toString(), adminName));
        }
    }
    // The closing activity makes a resolved or snoozed conversation end in an activity, so its
    // latest message differs from its last non-activity message.
    if (plan.status == "resolved")
        addActivity(QStringLiteral("Conversa resolvida por %1").arg(replier["name"].toString()));
    else if (plan.status == "snoozed")
        addActivity(QStringLiteral("Conversa adiada por %1").arg(replier["name"].toString()));
    return messages;
}

// A conversation has at most two labels, as a multiple of 4 is even and a number with i % 6 == 1
// is odd. Display id 20 gets titles 0 and 2, 25 gets 2 and 1.
QJsonArray conversationLabels(const StandinAccount &account, int i) {
    QJsonArray labels;
    const auto title = [&](int index) {
        return account.labels.at(index % account.labels.size())["title"];
    };
    if (i % 4 == 0)
        labels.append(title(0));
    if (i % 5 == 0)
        labels.append(title(2));
    if (i % 6 == 1)
        labels.append(title(1));
    return labels;
}

QJsonObject conversationAttributes(qint64 accountId, int i) {
    // Display id 3 gets "BR23757PX", which is 3 * 7919 between the fixed letters.
    if (accountId == 2)
        return i % 3 == 0 ? QJsonObject{{"codigo_rastreio", QStringLiteral("BR%1PX").arg(i * 7919)}}
                          : QJsonObject();
    // Display id 12 gives "PED-20252", 4 items, a value of 89.9 * 3, a satisfaction of 72 and
    // prioritario true; 6 has it false.
    if (i % 6 == 0) // every display type at once
        return {
            {"numero_pedido", QStringLiteral("PED-%1").arg(20240 + i)},
            {"quantidade_itens", i % 9 + 1},
            {"valor_pedido", 89.9 * (i % 5 + 1)},
            {"satisfacao", 60 + i % 40},
            {"link_rastreio",
             QStringLiteral("https://rastreio.exemplo.test/PED-%1").arg(20240 + i)},
            {"data_retorno", "2024-06-20T00:00:00.000Z"},
            {"motivo", "Compra"},
            {"prioritario", i % 12 == 0},
        };
    if (i % 6 == 3)
        return {{"motivo", "Suporte técnico"}, {"numero_pedido", QStringLiteral("PED-%1").arg(i)}};
    return {};
}

QJsonObject additionalAttributes(const QJsonObject &inbox, int i) {
    const QString channel = inbox["channel_type"].toString();
    if (channel == "Channel::WebWidget")
        return {{"browser", QJsonObject{{"browser_name", "Chrome"}, {"platform_name", "Windows"}}},
                {"referer", QStringLiteral("%1/precos").arg(inbox["website_url"].toString())}};
    if (channel == "Channel::Email")
        return {{"mail_subject", QStringLiteral("Solicitação de atendimento nº %1").arg(i)}};
    return {};
}

// The first match wins, so the order of the tests matters: 27 fits both the urgent and the low
// rule and becomes urgent. An empty result means no priority, which addConversation stores as
// null.
QString priorityOf(int i) {
    if (i % 9 == 0)
        return QStringLiteral("urgent");
    if (i % 9 == 4)
        return QStringLiteral("high");
    if (i % 11 == 5)
        return QStringLiteral("low");
    if (i % 13 == 7)
        return QStringLiteral("medium");
    return {};
}

void addConversation(StandinData &data, StandinAccount &account, int i, qint64 now) {
    Plan plan;
    plan.displayId = i;
    // Contacts are reused in turn: with 24 of them, conversation 25 belongs to the first one
    // again, so some contacts have several conversations.
    plan.contact = account.contacts.at((i - 1) % account.contacts.size());
    plan.inbox = plan.contact["contact_inboxes"][0]["inbox"].toObject();
    plan.status = statuses[(i - 1) % std::size(statuses)];
    QList<QJsonObject> others;
    // The administrator is the first one other than the agent. others takes confirmed agents only
    // and must not end up empty, because the OtherAgent case below takes an index modulo its size.
    for (const QJsonObject &agent : account.agents) {
        if (agent["role"] == "administrator" && agent["id"].toInteger() != agentId &&
            plan.administrator.isEmpty())
            plan.administrator = agent;
        if (agent["id"].toInteger() != agentId && agent["confirmed"].toBool())
            others.append(agent);
    }
    switch (assignees[(i - 1) % std::size(assignees)]) {
    case Assignee::Mine:
        plan.assignee = *account.agent(agentId);
        break;
    case Assignee::OtherAgent:
        plan.assignee = others.at(i % others.size());
        break;
    case Assignee::Nobody:
        break;
    }
    if (i % 3 == 0)
        plan.team = account.teams.at((i / 3) % account.teams.size());
    // Higher display ids are newer; the newest began a few minutes ago.
    const int count = conversationCount(account.id);
    // Starts lie five hours apart. With 48 conversations, number 48 began 40 minutes ago and
    // number 47 five hours and 40 minutes ago.
    plan.createdAt = now - (count - i) * 5 * hour - 40 * minute;

    const QList<QJsonObject> messages = messagesOf(data, account.id, plan);
    const qint64 lastAt = messages.last()["created_at"].toInteger();
    qint64 lastIncomingAt = 0;
    for (const QJsonObject &message : messages) {
        if (message["message_type"].toInt() == StandinShapes::Incoming)
            lastIncomingAt = message["created_at"].toInteger();
    }
    // Some conversations read to the end, some half-read, some never opened.
    const qint64 agentSeen = plan.status == "resolved" || i % 3 == 1 ? lastAt + minute
                             : i % 3 == 2                            ? plan.createdAt + 5 * minute
                                                                     : 0;
    const bool whatsapp = plan.inbox["channel_type"] == "Channel::Whatsapp";
    // More than a day since the customer last wrote. Without any incoming message lastIncomingAt
    // stays 0, which also counts as closed.
    const bool windowClosed = whatsapp && lastIncomingAt < now - day;

    QJsonObject meta{
        {"sender", StandinShapes::conversationSender(plan.contact)},
        {"channel", plan.inbox["channel_type"]},
        {"hmac_verified", false},
    };
    // Without an assignee or a team the key is left out of meta; cableMessage turns a missing
    // assignee into null.
    if (!plan.assignee.isEmpty())
        meta["assignee"] = plan.assignee;
    if (!plan.team.isEmpty())
        meta["team"] = plan.team;
    const QString priority = priorityOf(i);
    // can_reply is false only with a closed window, and then for an open conversation only if i %
    // 8 is 1, so that most open ones still accept a reply. snoozed_until lies one to three days
    // ahead: display id 7 is snoozed for 1 + 7 % 3 = 2 days. The UUID is derived from the account
    // and display id, so it stays the same between runs.
    account.conversations.append(QJsonObject{
        {"meta", meta},
        {"id", i},
        {"account_id", account.id},
        {"inbox_id", plan.inbox["id"]},
        {"uuid",
         QUuid::createUuidV5(QUuid(), QStringLiteral("conversation-%1-%2").arg(account.id).arg(i))
             .toString(QUuid::WithoutBraces)},
        {"status", plan.status},
        {"priority", priority.isEmpty() ? QJsonValue() : QJsonValue(priority)},
        {"labels", conversationLabels(account, i)},
        {"unread_count", 0},
        {"muted", i == 11},
        {"can_reply", !(windowClosed && (plan.status != "open" || i % 8 == 1))},
        {"custom_attributes", conversationAttributes(account.id, i)},
        {"additional_attributes", additionalAttributes(plan.inbox, i)},
        {"created_at", plan.createdAt},
        {"agent_last_seen_at", agentSeen},
        {"assignee_last_seen_at", plan.assignee["id"].toInteger() == agentId ? agentSeen : 0},
        {"contact_last_seen_at", lastAt - 2 * minute},
        {"snoozed_until", plan.status == "snoozed"
                              ? QJsonValue(StandinShapes::isoTime(now + (1 + i % 3) * day))
                              : QJsonValue()},
        {"sla_policy_id", QJsonValue()},
    });
    // Must follow the append above, since addMessage refreshes only a conversation it can find;
    // that refresh replaces the unread count of 0 and adds the last activity read below. The
    // messages already have their ids, so no new ones are drawn.
    for (const QJsonObject &message : messages)
        data.addMessage(account, i, message);
}

} // namespace

void addConversations(StandinData &data, qint64 now) {
    // Set once before the loop over the accounts, so message ids don't repeat between accounts.
    data.nextMessageId = 1001;
    data.nextAttachmentId = 1;
    for (StandinAccount &account : data.accounts) {
        for (int i = 1; i <= conversationCount(account.id); ++i)
            addConversation(data, account, i, now);
        // A contact was last active in its latest conversation.
        for (const QJsonObject &conversation : std::as_const(account.conversations)) {
            const qint64 contactId = conversation["meta"]["sender"]["id"].toInteger();
            QJsonObject &contact = *account.contact(contactId);
            // The maximum makes the result independent of the order of the conversations and never
            // moves a contact's time back.
            contact["last_activity_at"] = qMax(contact["last_activity_at"].toInteger(),
                                               conversation["last_activity_at"].toInteger());
        }
        // A second pass, because a contact's time is final only after all its conversations have
        // been seen. The senders were built in addConversation from the contacts as they were
        // before.
        for (QJsonObject &conversation : account.conversations) {
            QJsonObject meta = conversation["meta"].toObject();
            const qint64 contactId = meta.value("sender")["id"].toInteger();
            meta["sender"] = StandinShapes::conversationSender(*account.contact(contactId));
            // toObject gave a copy, so the changed meta has to be stored back.
            conversation["meta"] = meta;
        }
    }
}

} // namespace StandinDemoData
