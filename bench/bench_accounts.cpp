// What each extra registered account costs while it only listens in the background: resident
// memory and idle CPU with one account listening, then with ten more, on one server (one shared
// socket, a subscription each) and on ten more servers (a socket each). The stand-in servers run
// in this process and are all up before the first figure, so what grows is the client's (and
// the few bytes of each subscription on the server side). Prints figures only.
//
// Usage: bench_accounts [idle seconds, default 30]
#include "event_wait.h"
#include "platform/memory_preferences.h"
#include "platform/memory_secure_store.h"
#include "services/storage.h"
#include "session/background_accounts.h"
#include "standin_record.h"
#include "standin_server.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int Extra = 10;
constexpr int PatienceMs = 20000;

long residentKb() {
    return trimmedResidentKb();
}

double cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The event loop, sleeping between events as the app's does.
void spin(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool waitFor(const std::function<bool()> &done) {
    return ::waitFor(done, PatienceMs);
}

void run(QCoro::Task<> task) {
    QCoro::waitFor(std::move(task));
}

// Gives the stand-in's agent `count` accounts in all (the first one's data serves every one).
void growAccounts(StandinServer &server, int count) {
    QJsonArray accounts = server.data().profile.value("accounts").toArray();
    const QJsonObject first = accounts.first().toObject();
    for (int i = int(accounts.size()); i < count; ++i) {
        QJsonObject account = first;
        account["id"] = 1000 + i;
        account["name"] = QStringLiteral("Conta %1").arg(i + 1);
        accounts.append(account);
    }
    server.data().profile["accounts"] = accounts;
}

struct Figures {
    long oneKb;
    long allKb;
    double oneCpu; // percent of one core
    double allCpu;
};

double idleCpuPercent(int seconds) {
    const double before = cpuSeconds();
    spin(seconds * 1000);
    return (cpuSeconds() - before) / seconds * 100.0;
}

bool allLive(const BackgroundAccounts &background, const QList<ServerConfig> &servers) {
    for (const ServerConfig &server : servers)
        for (const ChatAccount &account : server.accounts)
            if (!background.isLive(server.id, account.id))
                return false;
    return true;
}

// `servers` lists every record; the first account of the first is the one listening alone.
Figures measure(const QList<ServerConfig> &servers, int idleSeconds) {
    Figures figures{};
    BackgroundAccounts background;
    ServerConfig alone = servers.first();
    alone.accounts = {alone.accounts.first()};
    run(Storage::saveServers({alone}));
    run(background.refresh());
    if (!waitFor([&] { return allLive(background, {alone}); }))
        std::printf("the first account did not go live\n");
    spin(2000);
    figures.oneKb = residentKb();
    figures.oneCpu = idleCpuPercent(idleSeconds);

    run(Storage::saveServers(servers));
    run(background.refresh());
    if (!waitFor([&] { return allLive(background, servers); }))
        std::printf("not every account went live\n");
    spin(2000);
    figures.allKb = residentKb();
    figures.allCpu = idleCpuPercent(idleSeconds);
    return figures;
}

void print(const char *label, const Figures &figures) {
    std::printf("%s: resident %ld KB with one account, %ld KB with %d more: %.0f KB per extra "
                "account; idle CPU %.3f %% with one, %.3f %% with %d more: %.4f %% per extra "
                "account\n",
                label, figures.oneKb, figures.allKb, Extra,
                double(figures.allKb - figures.oneKb) / Extra, figures.oneCpu, figures.allCpu,
                Extra, (figures.allCpu - figures.oneCpu) / Extra);
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int idleSeconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    Storage::useBackends(std::make_shared<MemorySecureStore>(),
                         std::make_shared<MemoryPreferences>());

    {
        StandinServer server;
        server.listen();
        growAccounts(server, 1 + Extra);
        ServerConfig record = standinRecord(server);
        record.accounts = ChatAccount::listFromJson(server.data().profile.value("accounts"));
        print("one server, accounts sharing its socket", measure({record}, idleSeconds));
    }
    spin(500);
    {
        std::vector<std::unique_ptr<StandinServer>> standins;
        QList<ServerConfig> records;
        for (int i = 0; i <= Extra; ++i) {
            standins.push_back(std::make_unique<StandinServer>());
            standins.back()->listen();
            ServerConfig record = standinRecord(*standins.back());
            record.id = QStringLiteral("bench-%1").arg(i);
            record.accounts = {record.accounts.first()};
            records.append(record);
        }
        print("one account on each of several servers", measure(records, idleSeconds));
    }
    return 0;
}
