// A live message in an open chat: from the moment the cable's frame reaches the client (and,
// as an upper bound, from the moment the stand-in server broadcasts it) to the painted bubble.
// The whole app runs against an in-process stand-in server on loopback. Prints figures only.
#include "app_harness.h"
#include "standin_demo_data.h"
#include "standin_events.h"
#include "standin_record.h"
#include "standin_server.h"
#include "widgets/chat_timeline_view.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QWebSocket>

#include <algorithm>
#include <cstdio>

namespace {

// A failed round is skipped and not repeated, so fewer samples than this may reach the medians.
constexpr int Rounds = 30;

// Turns the event loop until `done` holds or `ms` have passed.
bool waitUntil(const std::function<bool()> &done, int ms) {
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before each pass over the events, so one that already holds returns
    // at once. A condition that never holds turns the call into a plain pause during which the app
    // keeps running.
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    // Tested once more, so that a condition fulfilled in the very last pass still counts although
    // the time is up.
    return done();
}

// Takes its own copy to sort. With an even number of values it gives the upper of the middle two:
// 1, 2, 3, 4 yields index 2, the value 3. An empty list yields 0.
double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

// Records the moment of the next paint of a widget, on the turn after it.
class NextPaint : public QObject {
public:
    explicit NextPaint(QWidget *widget) { widget->installEventFilter(this); }
    // Forgets the previous paint and waits for one new one; -1 stands for not painted yet.
    void arm() {
        m_paintedNs = -1;
        m_armed = true;
    }
    qint64 paintedNs() const { return m_paintedNs; }
    // Shared with the code that notes when a frame arrives, so that both moments lie on one time
    // scale. It must be started before the first paint is awaited.
    QElapsedTimer clock;

    bool eventFilter(QObject *, QEvent *event) override {
        if (m_armed && event->type() == QEvent::Paint) {
            m_armed = false;
            // The filter sees the event before the widget has drawn anything. The zero timer fires
            // once control is back in the event loop, so the time taken includes the drawing.
            QTimer::singleShot(0, this, [this] { m_paintedNs = clock.nsecsElapsed(); });
        }
        // The event is only observed; returning true would keep the widget from painting.
        return false;
    }

private:
    bool m_armed = false;
    qint64 m_paintedNs = -1;
};

} // namespace

int main(int argc, char *argv[]) {
    // Must be set before QApplication is constructed, because the platform plugin is chosen there.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppHarness::nameApplication();

    StandinServer standin;
    standin.data() = StandinDemoData::build(QDateTime::currentDateTimeUtc());
    if (!standin.listen()) {
        std::fprintf(stderr, "The stand-in server cannot listen\n");
        return 1;
    }
    StandinAccount &account = standin.data().accounts.first();
    const qint64 conversationId = account.conversations.first()["id"].toInteger();
    const ServerConfig server = standinRecord(standin);

    QWidget window;
    AppHarness::start(&window, server, account.id);
    ConversationsScreen *screen = nullptr;
    // The widgets are looked up again on every pass because they appear while the app starts. Rows
    // alone are not enough: the cable must be connected too, or a broadcast message would have no
    // way in.
    if (!waitUntil(
            [&] {
                screen = window.findChild<ConversationsScreen *>();
                auto *list = window.findChild<ConversationListView *>();
                return screen && screen->cable() && screen->cable()->isConnected() && list &&
                       list->model() && list->model()->rowCount() > 0;
            },
            20000)) {
        std::fprintf(stderr, "The conversation list did not come up connected\n");
        return 1;
    }
    // Emits the list's own signal, so the chat opens through the app's normal handler without a
    // simulated mouse click.
    emit window.findChild<ConversationListView *>()->tapped(conversationId);
    ChatScreen *chat = nullptr;
    if (!waitUntil(
            [&] {
                chat = window.findChild<ChatScreen *>();
                return chat && chat->timeline()->model() &&
                       chat->timeline()->model()->rowCount() > 0;
            },
            20000)) {
        std::fprintf(stderr, "The chat did not load\n");
        return 1;
    }
    // Gives the remaining work of opening the chat a second to settle, so that its repaints do not
    // fall into the first round.
    waitUntil([] { return false; }, 1000);

    // The filter goes on the viewport, since that is the widget of a scroll area that receives the
    // paint events for its content.
    NextPaint paint(chat->timeline()->viewport());
    paint.clock.start();
    qint64 arrivedNs = -1;
    QList<QWebSocket *> sockets = screen->cable()->findChildren<QWebSocket *>();
    sockets += chat->findChildren<QWebSocket *>();
    for (QWebSocket *socket : sockets)
        QObject::connect(socket, &QWebSocket::textMessageReceived, &paint,
                         [&](const QString &frame) {
                             // Only the first matching frame of a round sets the time; later ones,
                             // on this or another socket, leave it alone.
                             if (arrivedNs < 0 && frame.contains(QLatin1String("message.created")))
                                 arrivedNs = paint.clock.nsecsElapsed();
                         });

    QList<double> fromArrival;
    QList<double> fromBroadcast;
    QAbstractItemModel *model = chat->timeline()->model();
    for (int round = 0; round < Rounds; ++round) {
        // The row count, the reset and the arming all come before the message is posted, so
        // nothing it causes can be missed.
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
        // A row can be in the model before it is drawn, so both the new row and a finished paint
        // are required.
        const bool shown = waitUntil(
            [&] { return model->rowCount() > rowsBefore && paint.paintedNs() >= 0; }, 5000);
        if (!shown || arrivedNs < 0) {
            std::fprintf(stderr, "round %d: the bubble was not painted\n", round);
            continue;
        }
        // Both lists grow together, once per successful round. A frame at 5,000,000 ns painted at
        // 12,500,000 ns gives 7.5 ms.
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
