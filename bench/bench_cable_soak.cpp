// The live connection over a long day: 1 000 drops and reconnections (with a short delay) and
// 100 000 broadcasts through one client. Resident memory and open file descriptors are printed
// after the first hundred cycles and at the end; they should be the same. Prints figures only.
#include "event_wait.h"
#include "peak_rss.h"
#include "services/chatwoot_cable.h"
#include "standin_cable.h"
#include "standin_server.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <cstdio>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <cstdlib>
#include <functional>

namespace {

constexpr int DefaultCycles = 1000;
constexpr int Baseline = 100;
constexpr int Broadcasts = 100000;
constexpr int PatienceMs = 10000;

long residentKb() {
    return trimmedResidentKb();
}

qsizetype openDescriptors() {
    return QDir(QStringLiteral("/proc/self/fd"))
        .entryList(QDir::NoDotAndDotDot | QDir::AllEntries)
        .size();
}

bool waitFor(const std::function<bool()> &done) {
    return ::waitFor(done, PatienceMs);
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    // The number of cycles may be given, for runs under a memory checker.
    const int Cycles = argc > 1 ? qMax(Baseline, atoi(argv[1])) : DefaultCycles;
    StandinServer server;
    if (!server.listen()) {
        std::fprintf(stderr, "The stand-in server cannot listen\n");
        return 1;
    }
    const QJsonObject profile = server.data().profile;
    ChatwootCable cable(QStringLiteral("ws://127.0.0.1:%1/cable").arg(server.port()),
                        profile.value(QStringLiteral("pubsub_token")).toString(), 1,
                        profile.value(QStringLiteral("id")).toInteger(),
                        std::chrono::milliseconds(1));
    int received = 0;
    QObject::connect(&cable, &ChatwootCable::eventReceived, &app, [&](const CableEvent &event) {
        if (event.name == QLatin1String("message.created"))
            ++received;
    });

    int drops = 0;
    QObject::connect(&cable, &ChatwootCable::connectedChanged, &app, [&](bool connected) {
        if (!connected)
            ++drops;
    });

    cable.connect();
    long baselineRss = 0;
    qsizetype baselineFds = 0;
    QElapsedTimer clock;
    clock.start();
    for (int cycle = 1; cycle <= Cycles; ++cycle) {
        if (!waitFor([&] { return cable.isConnected(); })) {
            std::fprintf(stderr, "cycle %d: the subscription was not confirmed again\n", cycle);
            return 1;
        }
        // The stand-in keeps every request and frame it saw, for tests to read.
        server.clearRequests();
        server.cable().clearFrames();
        server.cable().abortAll();
        // With a reconnect delay this short the next confirmation may come before a look.
        if (!waitFor([&] { return drops == cycle; })) {
            std::fprintf(stderr, "cycle %d: the drop went unnoticed\n", cycle);
            return 1;
        }
        if (cycle == Baseline) {
            // Measured connected, as at the end.
            if (!waitFor([&] { return cable.isConnected(); }))
                return 1;
            baselineRss = residentKb();
            baselineFds = openDescriptors();
        }
    }
    const double cyclesSeconds = double(clock.nsecsElapsed()) / 1e9;
    if (!waitFor([&] { return cable.isConnected(); }))
        return 1;
    const long cyclesRss = residentKb();
    const qsizetype cyclesFds = openDescriptors();

    clock.restart();
    const QJsonObject data{{"id", 1},          {"account_id", 1},   {"conversation_id", 1},
                           {"content", "olá"}, {"message_type", 0}, {"created_at", 1700000000}};
    for (int i = 0; i < Broadcasts; ++i) {
        server.cable().broadcast(QStringLiteral("message.created"), data);
        if (i % 1000 == 999)
            QCoreApplication::processEvents();
    }
    waitFor([&] { return received == Broadcasts; });
    const double broadcastSeconds = double(clock.nsecsElapsed()) / 1e9;

    std::printf("cable soak: %d drop/reconnect cycles in %.1f s, %d of %d broadcasts delivered in "
                "%.1f s\n",
                Cycles, cyclesSeconds, received, Broadcasts, broadcastSeconds);
    std::printf("  after %d cycles: resident %ld KB, %lld open descriptors\n", Baseline,
                baselineRss, qlonglong(baselineFds));
    std::printf("  after %d cycles: resident %ld KB, %lld open descriptors\n", Cycles, cyclesRss,
                qlonglong(cyclesFds));
    std::printf("  after the broadcasts: resident %ld KB, %lld open descriptors\n", residentKb(),
                qlonglong(openDescriptors()));
    std::printf("  peak RSS (server and client in one process): %ld KB\n", peakRssKb());
    cable.dispose();
    return received == Broadcasts ? 0 : 1;
}
