// Opening a chat whose first page holds 10 000 messages, served by the stand-in server on
// loopback: parsing the reply, the request to the first painted timeline, one scroll step
// towards older messages, and the peak memory. Prints figures only.
#include "peak_rss.h"
#include "screens/chat/chat_screen.h"
#include "services/chatwoot_api.h"
#include "standin_server.h"
#include "ui/navigator.h"
#include "widgets/chat_timeline_model.h"
#include "widgets/chat_timeline_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace {

constexpr int MessageCount = 10000;
// With 40 px a step, the scroll asks for 8 000 px in all.
constexpr int ScrollSteps = 200;
constexpr int ScrollStepPx = 40;

double msSince(const QElapsedTimer &clock) {
    return double(clock.nsecsElapsed()) / 1e6;
}

// Builds message i from remainders alone, so every run gets the same mix. For example, i = 17 is a
// private outgoing note with the second text, and i = 23 carries a file.
QJsonObject messageJson(int i) {
    static const QStringList texts = {
        QStringLiteral("Olá, tudo bem?"),
        QStringLiteral("Meu pedido *12345* ainda não chegou, poderiam verificar o status da "
                       "entrega por favor?"),
        QStringLiteral("Claro! Vou verificar com a transportadora e já retorno. O código de "
                       "rastreio é `BR123456789` e a previsão era _ontem_."),
        QStringLiteral("Segue a nota fiscal.\nQualquer dúvida estou à disposição."),
    };
    // Ids and times rise together, one minute apart, so 10 000 messages span just under seven
    // days.
    QJsonObject message{{"id", i + 1},
                        {"content", texts.at(i % texts.size())},
                        {"message_type", i % 2},
                        {"private", i % 17 == 0},
                        {"created_at", 1700000000 + i * 60},
                        {"status", i % 3 == 0 ? "read" : "delivered"}};
    // The activity case comes first and wins where both apply: i = 1150 divides by 50 and by 23,
    // and becomes an activity line with no attachment.
    if (i % 50 == 0) {
        message["message_type"] = 2;
        message["content"] = QStringLiteral("Conversa atribuída a Ana por Bruno");
    } else if (i % 23 == 0) {
        message["attachments"] = QJsonArray{
            QJsonObject{{"file_type", "file"}, {"data_url", "http://127.0.0.1:9/nota.pdf"}}};
    }
    return message;
}

} // namespace

int main(int argc, char *argv[]) {
    // Must be set before QApplication is constructed, as that is when the platform plugin is
    // chosen. The offscreen one needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // The same messages in two forms: a list for the direct call to the parser, and an array for
    // the body the server will send.
    QList<QJsonObject> objects;
    QJsonArray payload;
    for (int i = 0; i < MessageCount; ++i) {
        objects << messageJson(i);
        payload.append(objects.constLast());
    }

    QElapsedTimer clock;
    clock.start();
    // The objects are already decoded, so this times their conversion to ChatMessage and not the
    // reading of JSON text.
    const QList<ChatMessage> parsed = ChatScreen::_parse(objects);
    const double parseMs = msSince(clock);

    double timelineMs = 0;
    {
        // The inner scope destroys this view and model before the full screen is measured. The
        // view is declared last, so it goes first and never outlives the model it shows.
        ChatTimelineModel model;
        ChatTimelineView view;
        view.resize(480, 640);
        view.show();
        // Restarted after the view is sized and shown, so the figure covers filling the model,
        // attaching it and painting.
        clock.restart();
        model.setMessages(parsed);
        view.setModel(&model);
        // grab() paints into a pixmap before it returns, so the paint is inside the timed span
        // without running an event loop.
        view.grab();
        timelineMs = msSince(clock);
    }

    StandinServer standin;
    standin.listen();
    const qint64 conversationId =
        standin.data().account(1)->conversations.first()["id"].toInteger();
    RouteOverride page;
    page.status = 200;
    // The whole reply is encoded here, before the clock restarts, so building its text does not
    // count towards the request.
    page.body = QJsonDocument(QJsonObject{{"payload", payload}}).toJson(QJsonDocument::Compact);
    standin.overrideRoute(
        "GET", QStringLiteral("/api/v1/accounts/1/conversations/%1/messages").arg(conversationId),
        page);

    QWidget window;
    auto *navigator = new Navigator(&window);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(navigator);
    Navigator::setCurrent(navigator);
    window.resize(480, 760);
    window.show();
    // A blank page goes underneath, so the chat is pushed on top of another page instead of being
    // the first.
    navigator->push(new QWidget);

    ChatwootApi api(standin.baseUrl(), standin.token(), 1);
    ChatScreen::Inputs inputs;
    inputs.api = &api;
    inputs.accountId = 1;
    inputs.conversationId = conversationId;
    inputs.contactName = QStringLiteral("Maria Souza");

    // Restarted before the constructor, so building the screen counts as part of the push.
    clock.restart();
    auto *chat = new ChatScreen(inputs);
    QEventLoop waiting;
    // Connected before the push, so that the signal cannot come before anyone listens.
    QObject::connect(chat, &ChatScreen::loaded, &waiting, &QEventLoop::quit);
    // Ends the wait if the signal never comes; a loaded figure near 30 000 ms means this limit was
    // reached.
    QTimer::singleShot(30000, &waiting, &QEventLoop::quit);
    navigator->push(chat);
    waiting.exec();
    const double loadedMs = msSince(clock);
    const QPixmap first = window.grab();
    // The clock was not restarted, so this contains the loaded time: 300 ms to load and 50 ms to
    // paint would print as 350 ms.
    const double firstPaintMs = msSince(clock);

    ChatTimelineView *view = chat->timeline();
    clock.restart();
    for (int step = 0; step < ScrollSteps; ++step) {
        // Offsets grow from the newest end towards older messages, so adding moves up the history.
        view->setOffset(view->offset() + ScrollStepPx);
        // Painting at once makes every step pay for its own repaint; otherwise Qt could merge the
        // updates of several steps into one.
        view->viewport()->grab();
    }
    const double scrollMs = msSince(clock) / ScrollSteps;

    // The kept count comes from the direct parse above, not from the rows on the screen.
    std::printf("messages in the first page: %d (%lld kept)\n", MessageCount,
                qlonglong(parsed.size()));
    std::printf("parse: %.1f ms\n", parseMs);
    std::printf("timeline alone, model to first paint: %.1f ms\n", timelineMs);
    std::printf("push to loaded (request, reply, parse, model): %.1f ms\n", loadedMs);
    std::printf("push to first painted window: %.1f ms (%dx%d)\n", firstPaintMs, first.width(),
                first.height());
    std::printf("one scroll step of %d px, repainted: %.2f ms (average of %d)\n", ScrollStepPx,
                scrollMs, ScrollSteps);
    // The peak is for the whole process, so it includes the server, the encoded reply and the
    // timeline measured alone.
    std::printf("peak RSS: %ld KB\n", peakRssKb());
    return 0;
}
