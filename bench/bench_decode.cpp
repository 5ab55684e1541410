// Decoding a conversations reply and a messages reply, and building what the screens use from
// them: the page of conversation objects, and the timeline records. Prints figures only.
#include "models/chat_message.h"
#include "peak_rss.h"
#include "services/chatwoot_api.h"
#include "standin_demo_data.h"
#include "standin_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>

namespace {

// Reaches the client's own decoding steps without a network in between.
class DecodingApi : public ChatwootApi {
public:
    using ChatwootApi::decode;
    using ChatwootApi::objectOf;
    using ChatwootApi::payloadOf;
};

// Cycles through the samples until there are count objects: with 3 samples and a count of 5 it
// takes samples 0, 1, 2, 0, 1 and numbers them 1 to 5. The samples must not be empty when count is
// above zero, because the index is taken modulo their number.
QList<QJsonObject> repeatToSize(const QList<QJsonObject> &samples, int count) {
    QList<QJsonObject> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        QJsonObject object = samples.at(i % samples.size());
        // The object is a copy, so the sample keeps its own id while each repeat gets a distinct
        // one.
        object.insert(QStringLiteral("id"), i + 1);
        out.append(object);
    }
    return out;
}

QByteArray conversationsReply(const QList<QJsonObject> &conversations) {
    QJsonArray payload;
    for (const QJsonObject &conversation : conversations)
        payload.append(conversation);
    const QJsonObject meta{{"mine_count", 1}, {"unassigned_count", 2}, {"all_count", 3}};
    // Here the payload and its meta sit one level down, under "data"; in the messages reply they
    // sit at the top level. The two decoders below follow that difference.
    return QJsonDocument(QJsonObject{{"data", QJsonObject{{"meta", meta}, {"payload", payload}}}})
        .toJson(QJsonDocument::Compact);
}

QByteArray messagesReply(const QList<QJsonObject> &messages) {
    QJsonArray payload;
    for (const QJsonObject &message : messages)
        payload.append(message);
    return QJsonDocument(QJsonObject{{"meta", QJsonObject()}, {"payload", payload}})
        .toJson(QJsonDocument::Compact);
}

// Keeps the fastest round, since interruptions by the system can only add time. Nanoseconds become
// milliseconds, so 2,500,000 ns counts as 2.5.
template <typename Work> double bestOfMs(int rounds, Work work) {
    double best = 1e18;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

void decodeConversations(const QList<QJsonObject> &samples, int count) {
    HttpResult reply;
    reply.body = conversationsReply(repeatToSize(samples, count));
    // Set inside the timed work and printed afterwards, so the result of the decoding is really
    // used.
    qsizetype built = 0;
    const double ms = bestOfMs(5, [&] {
        const QJsonObject root = DecodingApi::objectOf(DecodingApi::decode(reply));
        const QJsonObject data = root.value(QLatin1String("data")).toObject();
        ConversationsPage page;
        page.list = DecodingApi::payloadOf(data);
        page.meta = data.value(QLatin1String("meta")).toObject();
        built = page.list.size() + page.all();
    });
    std::printf("conversations reply  %6d items  %8.1f KB  decode+build %8.2f ms  (%zd)\n", count,
                reply.body.size() / 1024.0, ms, static_cast<size_t>(built));
}

void decodeMessages(const QList<QJsonObject> &samples, int count) {
    HttpResult reply;
    reply.body = messagesReply(repeatToSize(samples, count));
    qsizetype built = 0;
    const double ms = bestOfMs(5, [&] {
        // The payload is at the top level of this reply, so the decoded value goes straight to
        // payloadOf without first unwrapping "data".
        const QList<QJsonObject> objects = DecodingApi::payloadOf(DecodingApi::decode(reply));
        QList<ChatMessage> timeline;
        // Reserving up front keeps the list's regrowth out of the measured time.
        timeline.reserve(objects.size());
        for (const QJsonObject &object : objects)
            timeline.append(ChatMessage::fromJson(object));
        built = timeline.size();
    });
    std::printf("messages reply       %6d items  %8.1f KB  decode+build %8.2f ms  (%zd)\n", count,
                reply.body.size() / 1024.0, ms, static_cast<size_t>(built));
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const StandinData data = StandinDemoData::build(StandinDemoData::fixedClock());
    const StandinAccount &account = data.accounts.constFirst();
    QList<QJsonObject> messages;
    // Joins the threads of all conversations into one pool of samples, so the repeated messages
    // vary in shape.
    for (const QList<QJsonObject> &thread : account.messages)
        messages.append(thread);

    for (const int count : {25, 5000})
        decodeConversations(account.conversations, count);
    for (const int count : {20, 10000})
        decodeMessages(messages, count);
    // The peak covers the whole process, including building the reply bodies, so it is read after
    // the largest runs.
    std::printf("peak RSS %ld KB\n", peakRssKb());
    return 0;
}
