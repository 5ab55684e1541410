// The app against a server 150 ms away (the stand-in, in this process, answering every request
// that much later): from the real start-up of a returning agent to the first painted
// conversation list, and from a click on a conversation to its first painted messages, with how
// many round trips each waited for in a row (the time over the latency, rounded down). A change
// that makes one of them wait for one more answer shows here as one more. Prints figures only.
#include "app_harness.h"
#include "standin_record.h"
#include "standin_server.h"
#include "widgets/chat_timeline_view.h"
#include "widgets/conversation_list_model.h"

#include <QElapsedTimer>

#include <cstdio>
#include <memory>

namespace {

constexpr int LatencyMs = 150;

bool isFilledTimeline(QWidget *widget) {
    auto *timeline = qobject_cast<ChatTimelineView *>(widget->parentWidget());
    return timeline && widget == timeline->viewport() && timeline->model() &&
           timeline->model()->rowCount() > 0;
}

void report(const char *what, double ms, int requests) {
    std::printf("%s: %.1f ms, %d sequential round trips, %d requests\n", what, ms,
                int(ms / LatencyMs), requests);
}

} // namespace

int main(int argc, char *argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppHarness::nameApplication();

    StandinServer standin;
    standin.listen();
    const ServerConfig server = standinRecord(standin);
    const qint64 accountId = server.accounts.first().id;
    standin.setLatency(LatencyMs);
    std::printf("server latency: %d ms\n", LatencyMs);

    QWidget window;
    QElapsedTimer clock;
    std::unique_ptr<PaintWatch> chatWatch;
    qsizetype requestsBefore = 0;
    PaintWatch firstList(AppHarness::isFilledConversationList, [&](PaintWatch::Moment) {
        report("start-up to the first painted list", double(clock.nsecsElapsed()) / 1e6,
               int(standin.requests().size()));
        ConversationListView *list = nullptr;
        for (ConversationListView *view : window.findChildren<ConversationListView *>())
            if (view->isVisible() && view->model() && view->model()->rowCount() > 0)
                list = view;
        const qint64 first = qobject_cast<ConversationListModel *>(list->model())->idAt(0);
        requestsBefore = standin.requests().size();
        chatWatch = std::make_unique<PaintWatch>(isFilledTimeline, [&](PaintWatch::Moment) {
            report("click to the first painted messages", double(clock.nsecsElapsed()) / 1e6,
                   int(standin.requests().size() - requestsBefore));
            QTimer::singleShot(0, &app, &QCoreApplication::quit);
        });
        clock.restart();
        emit list->tapped(first);
    });
    clock.start();
    AppHarness::start(&window, server, accountId);
    QTimer::singleShot(30000, &app, [] {
        std::fprintf(stderr, "bench_round_trips: gave up after 30 s\n");
        QCoreApplication::exit(1);
    });
    return app.exec();
}
