// The application against the stand-in server of bench_server (its info file is the first
// argument), one figure set per run:
//   start          process start to the first painted conversation list, and peak memory
//   chat           then a chat opened and scrolled until its long history is loaded: memory
//   idle SECONDS   then, with the cable connected and nothing happening, the CPU used
// Prints figures only.
#include "app_harness.h"
#include "peak_rss.h"
#include "process_clock.h"
#include "widgets/chat_timeline_view.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

namespace {

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Counts the events delivered while idle, by kind and receiver, to show what wakes us.
class EventCounter : public QObject {
public:
    EventCounter() { qApp->installEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override {
        const QString what = QStringLiteral("%1 -> %2 \"%3\"")
                                 .arg(int(event->type()))
                                 .arg(QString::fromLatin1(watched->metaObject()->className()),
                                      watched->objectName());
        ++m_counts[what];
        return false;
    }
    void print(double seconds) const {
        QList<QPair<int, QString>> sorted;
        for (auto it = m_counts.cbegin(); it != m_counts.cend(); ++it)
            sorted.append({it.value(), it.key()});
        std::sort(sorted.begin(), sorted.end(), std::greater<>());
        for (int i = 0; i < std::min<qsizetype>(8, sorted.size()); ++i)
            std::printf("  events/s %.2f: type %s\n", sorted[i].first / seconds,
                        qPrintable(sorted[i].second));
    }

private:
    QHash<QString, int> m_counts;
};

void finish(int code = 0) {
    std::fflush(stdout);
    QCoreApplication::exit(code);
}

void measureIdle(QWidget *window, int seconds) {
    // Wait for the cable's subscription, then let the start-up settle before counting.
    AppHarness::poll(window, 50, [window, seconds] {
        auto *screen = window->findChild<ConversationsScreen *>();
        if (!screen || !screen->cable() || !screen->cable()->isConnected())
            return false;
        QTimer::singleShot(3000, window, [seconds] {
            auto *counter = new EventCounter;
            const double before = cpuSeconds();
            QTimer::singleShot(seconds * 1000, [counter, before, seconds] {
                const double used = cpuSeconds() - before;
                std::printf("idle CPU over %d s with the cable connected: %.3f %% of one core "
                            "(%.1f ms)\n",
                            seconds, 100.0 * used / seconds, used * 1000.0);
                counter->print(seconds);
                delete counter;
                finish();
            });
        });
        return true;
    });
}

void measureChat(QWidget *window, qint64 conversationId, int wanted) {
    auto *list = window->findChild<ConversationListView *>();
    emit list->tapped(conversationId);
    QElapsedTimer *clock = new QElapsedTimer;
    clock->start();
    AppHarness::poll(window, 20, [window, wanted, clock] {
        auto *chat = window->findChild<ChatScreen *>();
        ChatTimelineView *timeline = chat ? chat->timeline() : nullptr;
        const int rows = timeline && timeline->model() ? timeline->model()->rowCount() : 0;
        if (rows < wanted && clock->elapsed() < 20000) {
            // Older pages load as the agent reaches the top.
            if (timeline && timeline->hasScrollPosition())
                timeline->setOffset(timeline->maxOffset());
            return false;
        }
        timeline->setOffset(0);
        QTimer::singleShot(1000, window, [rows] {
            std::printf("chat open with %d rows: RSS now %ld KB, peak RSS %ld KB\n", rows,
                        currentRssKb(), peakRssKb());
            finish(0);
        });
        delete clock;
        return true;
    });
}

} // namespace

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    AppHarness::nameApplication();
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s INFO.json start|chat|idle [SECONDS]\n", argv[0]);
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "Cannot read %s\n", argv[1]);
        return 2;
    }
    const QJsonObject info = QJsonDocument::fromJson(file.readAll()).object();
    const ServerConfig server = ServerConfig::fromJson(info["server"].toObject());
    const qint64 accountId = info["accountId"].toInteger();
    const qint64 conversationId = info["conversationId"].toInteger();
    const int messages = info["messages"].toInt();
    const QByteArray mode = argv[2];
    const int idleSeconds = argc > 3 ? QByteArray(argv[3]).toInt() : 60;

    QWidget window;
    PaintWatch firstList(AppHarness::isFilledConversationList, [&](PaintWatch::Moment painted) {
        std::printf("first painted conversation list: %.1f ms since process start\n", painted.ms);
        std::printf("peak RSS at that point: %ld KB\n", painted.peakRssKb);
        if (mode == "chat")
            measureChat(&window, conversationId, messages);
        else if (mode == "idle")
            measureIdle(&window, idleSeconds);
        else
            finish();
    });
    AppHarness::start(&window, server, accountId);
    // Nothing here may hang a script for ever.
    QTimer::singleShot((idleSeconds + 60) * 1000, [] {
        std::fprintf(stderr, "gave up waiting\n");
        finish(1);
    });
    return app.exec();
}
