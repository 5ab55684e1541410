// The conversation list under live events. First the work of one event on the lists of one
// account (the session's store and the three tabs), with 1 000 and 10 000 rows loaded, in CPU
// time. Then the whole app against an in-process stand-in server on loopback, the list open:
// a conversation.updated every second (the list requests it sends and their bytes per event,
// and how long each change takes to be painted), and a burst of 200 events in 10 s (the
// longest stall of the GUI thread). Prints figures only.
//
// bench_live_list [seconds of the one-a-second run, 100 by default]
#include "bench_wait.h"
#include "open_chat.h"
#include "screens/conversations/conversation_tab.h"
#include "services/cable_event.h"
#include "session/conversation_store.h"
#include "standin_cable.h"
#include "standin_demo_data.h"
#include "standin_record.h"
#include "standin_server.h"
#include "widgets/conversation_list_model.h"
#include "widgets/conversation_list_view.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>

#include <cstdio>
#include <ctime>

namespace {

double cpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

QJsonObject row(qint64 id, qint64 activity, int unread) {
    return {{"id", id},
            {"status", "open"},
            {"unread_count", unread},
            {"last_activity_at", activity},
            {"timestamp", activity},
            {"meta",
             QJsonObject{{"sender", QJsonObject{{"name", QStringLiteral("Cliente %1").arg(id)}}},
                         {"assignee", QJsonObject{{"id", 7}}}}}};
}

// CPU time per event on three tabs of `rows` rows: two of three events change a row in
// place, one in three gives a row the newest activity, which moves it to the top.
double cpuPerEvent(int rows, bool withView) {
    ConversationStore store;
    ConversationListModel tabs[3];
    // The tab on show, laid out and painted after every event as the app's list is.
    std::unique_ptr<ConversationListView> view;
    QList<QJsonObject> all;
    for (int id = 1; id <= rows; ++id)
        all.append(row(id, 1'000'000 - id, 0));
    store.take(all);
    for (ConversationListModel &tab : tabs) {
        tab.setFits(
            [](const QJsonObject &c) { return c.value("status") == QLatin1String("open"); });
        tab.setConversations(all);
        QObject::connect(&store, &ConversationStore::changed, &tab,
                         [&tab](const QJsonObject &c) { tab.upsert(c); });
    }
    if (withView) {
        view = std::make_unique<ConversationListView>();
        view->setModel(&tabs[0]);
        view->resize(380, 800);
        view->show();
        QCoreApplication::processEvents();
    }
    const int events = withView ? 200 : 2000;
    QRandomGenerator random(7);
    qint64 newest = 1'000'000;
    const double start = cpuMs();
    for (int i = 0; i < events; ++i) {
        const qint64 id = 1 + qint64(random.bounded(rows));
        const qint64 activity = i % 3 == 0 ? ++newest : 1'000'000 - id;
        store.apply({QStringLiteral("conversation.updated"), row(id, activity, i % 10)});
        if (view)
            view->repaint();
    }
    return (cpuMs() - start) / events;
}

// The size of a reply of the server's to `path` (under the account).
qint64 replyBytes(const ServerConfig &server, qint64 accountId, const QString &path) {
    QNetworkAccessManager network;
    QNetworkRequest request(
        QUrl(server.baseUrl() + QStringLiteral("/api/v1/accounts/%1/").arg(accountId) + path));
    request.setRawHeader("api_access_token", server.token.toUtf8());
    QNetworkReply *reply = network.get(request);
    BenchWait::until([&] { return reply->isFinished(); }, 10000);
    const qint64 size = reply->readAll().size();
    reply->deleteLater();
    return size;
}

int requestsTo(const StandinServer &standin, QLatin1String pathEnd) {
    int count = 0;
    for (const RecordedRequest &request : standin.requests())
        count += request.method == "GET" && request.path.endsWith(pathEnd);
    return count;
}

} // namespace

int main(int argc, char *argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppHarness::nameApplication();
    const int seconds = argc > 1 ? QByteArray(argv[1]).toInt() : 100;

    for (const bool withView : {false, true}) {
        const double small = cpuPerEvent(1000, withView);
        const double large = cpuPerEvent(10000, withView);
        std::printf("CPU time per event%s: %.3f ms at 1 000 rows, %.3f ms at 10 000 rows "
                    "(%.2fx)\n",
                    withView ? " with the list on show" : " (store and three tabs)", small, large,
                    large / small);
    }
    std::fflush(stdout);

    StandinServer standin;
    if (!OpenChat::listenWithDemoData(standin))
        return 1;
    StandinAccount &account = standin.data().accounts.first();
    const ServerConfig server = standinRecord(standin);
    QWidget window;
    window.resize(1280, 800);
    AppHarness::start(&window, server, account.id);
    ConversationsScreen *screen = nullptr;
    ConversationListView *view = nullptr;
    if (!BenchWait::until(
            [&] {
                screen = window.findChild<ConversationsScreen *>();
                view = screen ? screen->tab(2)->view() : nullptr;
                return screen && screen->cable() && screen->cable()->isConnected() && view &&
                       view->model()->rowCount() > 0;
            },
            20000)) {
        std::fprintf(stderr, "The conversation list did not come up connected\n");
        return 1;
    }
    BenchWait::until([] { return false; }, 1000);
    auto *model = static_cast<ConversationListModel *>(view->model());
    const qint64 watched = model->idAt(0);
    const QJsonObject *stored = account.conversation(watched);
    QJsonObject changed = standin.data().cableConversation(account, *stored);

    // One event a second: each gives the watched conversation a new unread count.
    standin.clearRequests();
    QList<double> onScreen;
    QElapsedTimer clock;
    for (int i = 0; i < seconds; ++i) {
        changed["unread_count"] = 1 + i % 9;
        clock.start();
        standin.cable().broadcast(QStringLiteral("conversation.updated"), changed);
        const bool shown = BenchWait::until(
            [&] {
                for (int r = 0; r < model->rowCount(); ++r)
                    if (model->idAt(r) == watched)
                        return model->conversationAt(r)["unread_count"].toInt() == 1 + i % 9;
                return false;
            },
            5000);
        onScreen << (shown ? double(clock.nsecsElapsed()) / 1e6 : 5000.0);
        BenchWait::until([] { return false; }, int(1000 - clock.elapsed()));
    }
    const int requests = requestsTo(standin, QLatin1String("/conversations"));
    const int countReads = requestsTo(standin, QLatin1String("/conversations/meta"));
    const qint64 bytes = replyBytes(
        server, account.id, QStringLiteral("conversations?assignee_type=all&status=open&page=1"));
    const qint64 countBytes =
        replyBytes(server, account.id, QStringLiteral("conversations/meta?status=open"));
    const double perEvent =
        (double(requests) * double(bytes) + double(countReads) * double(countBytes)) / seconds;
    std::printf("%d conversation.updated over %d s with the list open: %d requests (%d of them "
                "the counts), %.2f KB downloaded per event (one page of the all tab: %.1f KB; "
                "the counts: %lld bytes)\n",
                seconds, seconds, requests + countReads, countReads, perEvent / 1024.0,
                double(bytes) / 1024.0, static_cast<long long>(countBytes));
    std::printf("event to change in the list: median %.2f ms, max %.2f ms\n",
                BenchWait::median(onScreen), BenchWait::maximum(onScreen));
    std::fflush(stdout);

    // A burst: 200 events in 10 s, the GUI thread watched by a 1 ms timer.
    double longestGap = 0;
    QElapsedTimer gap;
    gap.start();
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, double(gap.nsecsElapsed()) / 1e6);
        gap.restart();
    });
    ticker.start();
    gap.restart();
    for (int i = 0; i < 200; ++i) {
        changed["unread_count"] = 1 + i % 9;
        standin.cable().broadcast(QStringLiteral("conversation.updated"), changed);
        BenchWait::until([] { return false; }, 50);
    }
    ticker.stop();
    std::printf("burst of 200 events in 10 s: longest GUI-thread stall %.2f ms\n", longestGap);
    return 0;
}
