// A live message in an open chat: from the moment the cable's frame reaches the client (and,
// as an upper bound, from the moment the stand-in server broadcasts it) to the painted bubble.
// The whole app runs against an in-process stand-in server on loopback. Prints figures only.
#include "app_harness.h"
#include "bench_wait.h"
#include "open_chat.h"
#include "services/cable_event.h"
#include "services/chatwoot_cable.h"
#include "standin_demo_data.h"
#include "standin_events.h"
#include "standin_record.h"
#include "standin_server.h"
#include "widgets/chat_timeline_view.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>

#include <algorithm>
#include <cstdio>

namespace {

// A failed round is skipped and not repeated, so fewer samples than this may reach the medians.
constexpr int Rounds = 30;

using BenchWait::median;
using BenchWait::NextPaint;

bool waitUntil(const std::function<bool()> &done, int ms) {
    return BenchWait::until(done, ms);
}

} // namespace

int main(int argc, char *argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppHarness::nameApplication();

    StandinServer standin;
    if (!OpenChat::listenWithDemoData(standin))
        return 1;
    StandinAccount &account = standin.data().accounts.first();
    const qint64 conversationId = account.conversations.first()["id"].toInteger();
    const ServerConfig server = standinRecord(standin);

    QWidget window;
    const OpenChat::Opened opened = OpenChat::open(window, server, account.id, conversationId);
    if (!opened.chat)
        return 1;
    ConversationsScreen *screen = opened.screen;
    ChatScreen *chat = opened.chat;
    waitUntil([] { return false; }, 1000);

    NextPaint paint(chat->timeline()->viewport());
    paint.clock.start();
    qint64 arrivedNs = -1;
    // The moment the frame has been read off the socket: the account's one connection is
    // shared by every cable of the server, so it is heard through the list's cable.
    QObject::connect(screen->cable(), &ChatwootCable::eventReceived, &paint,
                     [&](const CableEvent &event) {
                         if (arrivedNs < 0 && event.name == QLatin1String("message.created"))
                             arrivedNs = paint.clock.nsecsElapsed();
                     });

    QList<double> fromArrival;
    QList<double> fromBroadcast;
    QAbstractItemModel *model = chat->timeline()->model();
    for (int round = 0; round < Rounds; ++round) {
        const int rowsBefore = model->rowCount();
        arrivedNs = -1;
        paint.arm();
        const qint64 sentNs = paint.clock.nsecsElapsed();
        StandinEvents::postMessage(
            standin.data(), account, conversationId,
            {{"content", QStringLiteral("Chegou agora, mensagem %1").arg(round)},
             {"message_type", 0},
             {"content_type", "text"},
             {"status", "sent"},
             {"created_at", StandinData::now()},
             {"private", false}});
        const bool shown = waitUntil(
            [&] { return model->rowCount() > rowsBefore && paint.paintedNs() >= 0; }, 5000);
        if (!shown || arrivedNs < 0) {
            std::fprintf(stderr, "round %d: the bubble was not painted\n", round);
            continue;
        }
        fromArrival << double(paint.paintedNs() - arrivedNs) / 1e6;
        fromBroadcast << double(paint.paintedNs() - sentNs) / 1e6;
        waitUntil([] { return false; }, 100);
    }
    std::printf("live bubble, frame received to painted: median %.2f ms, max %.2f ms (%lld "
                "rounds)\n",
                median(fromArrival),
                fromArrival.isEmpty() ? 0
                                      : *std::max_element(fromArrival.cbegin(), fromArrival.cend()),
                qlonglong(fromArrival.size()));
    std::printf("live bubble, server broadcast to painted: median %.2f ms, max %.2f ms\n",
                median(fromBroadcast),
                fromBroadcast.isEmpty()
                    ? 0
                    : *std::max_element(fromBroadcast.cbegin(), fromBroadcast.cend()));
    return 0;
}
