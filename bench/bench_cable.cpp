// Live events: 10 000 message.created broadcasts from the stand-in server's cable, through
// loopback, parsed, filtered by account and delivered by a ChatwootCable. Prints figures only.
#include "peak_rss.h"
#include "services/chatwoot_cable.h"
#include "standin_cable.h"
#include "standin_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QTimer>

#include <cstdio>

namespace {

// Both the number of broadcasts sent and the count of deliveries that ends the second wait, so the
// two stay equal when this changes.
constexpr int EventCount = 10000;
// Limit for each of the two waits, the subscription and the deliveries, not for the whole run.
constexpr int PatienceMs = 120000;

// The data of a message.created as the server sends it, for a message of the demo data.
QJsonObject sampleMessage(StandinData &data) {
    // first() needs a non-empty list, so the demo data must hold an account and, below, a
    // conversation in it.
    StandinAccount &account = data.accounts.first();
    const QJsonObject conversation = account.conversations.first();
    const qint64 conversationId = conversation.value(QStringLiteral("id")).toInteger();
    const QJsonObject message = account.messages.value(conversationId).value(0);
    QJsonObject shape = data.cableMessage(account, conversation, message);
    // main() reads this field back to set up the client, so the client's account and that of every
    // broadcast agree.
    shape.insert(QStringLiteral("account_id"), account.id);
    return shape;
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    StandinServer server;
    if (!server.listen()) {
        std::fprintf(stderr, "The stand-in server cannot listen\n");
        return 1;
    }

    const QJsonObject profile = server.data().profile;
    const QJsonObject message = sampleMessage(server.data());
    const qint64 accountId = message.value(QStringLiteral("account_id")).toInteger();
    ChatwootCable cable(QStringLiteral("ws://127.0.0.1:%1/cable").arg(server.port()),
                        profile.value(QStringLiteral("pubsub_token")).toString(), accountId,
                        profile.value(QStringLiteral("id")).toInteger());
    QEventLoop loop;
    QTimer patience;
    patience.setSingleShot(true);
    patience.setInterval(PatienceMs);
    QObject::connect(&patience, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Fires on either change of state, so a drop ends a wait too; that is why the state is checked
    // after the first wait and the count after the second.
    QObject::connect(&cable, &ChatwootCable::connectedChanged, &loop, &QEventLoop::quit);
    int received = 0;
    QObject::connect(&cable, &ChatwootCable::eventReceived, &loop, [&](const CableEvent &event) {
        // The name is tested first, so other events leave the count alone. Equality stops the loop
        // once, at delivery 10 000.
        if (event.name == QLatin1String("message.created") && ++received == EventCount)
            loop.quit();
    });

    cable.connect();
    patience.start();
    loop.exec();
    if (!cable.isConnected()) {
        std::fprintf(stderr, "The subscription was not confirmed\n");
        return 1;
    }

    QElapsedTimer clock;
    clock.start();
    QJsonObject data = message;
    for (int i = 1; i <= EventCount; ++i) {
        // Ids run from 1 to 10 000, so no two broadcasts carry the same message.
        data.insert(QStringLiteral("id"), i);
        server.cable().broadcast(QStringLiteral("message.created"), data);
    }
    // Covers the broadcast calls alone. The clock runs on, so the time to the last delivery
    // includes this part.
    const qint64 pushedMs = clock.elapsed();
    // Starting a running timer restarts it, which gives the deliveries the full limit however long
    // the subscription took.
    patience.start();
    loop.exec();
    const bool complete = received == EventCount;
    const double seconds = double(clock.nsecsElapsed()) / 1e9;

    // Measures the data object of the last broadcast, without whatever the cable wraps around it.
    // Its id has five digits where the first had one, hence an approximate size.
    const qsizetype frameBytes = QJsonDocument(data).toJson(QJsonDocument::Compact).size();
    std::printf("cable: %d broadcasts of ~%lld bytes of data, %d delivered%s\n", EventCount,
                static_cast<long long>(frameBytes), received, complete ? "" : " (incomplete)");
    std::printf("  server encode and send: %lld ms\n", static_cast<long long>(pushedMs));
    std::printf("  until the last delivery: %.3f s, %.0f events/s\n", seconds,
                double(received) / seconds);
    std::printf("  peak RSS (server and client in one process): %ld KB\n", peakRssKb());
    cable.dispose();
    return complete ? 0 : 1;
}
