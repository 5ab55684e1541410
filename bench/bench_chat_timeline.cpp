// The chat timeline with 10 000 messages of mixed kinds: building the model, the first paint of
// a window-sized view scrolled to the newest end, one scroll step towards older messages. Prints
// figures only.
#include "peak_rss.h"
#include "widgets/chat_timeline_model.h"
#include "widgets/message_bubble_delegate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QScrollBar>

#include <cstdio>

namespace {

constexpr int MessageCount = 10000;
constexpr int ScrollSteps = 400;
constexpr int ScrollStepPx = 40;

double msSince(const QElapsedTimer &clock) {
    return double(clock.nsecsElapsed()) / 1e6;
}

// Texts of several lengths and markers, a note now and then, activity lines and attachments.
QList<ChatMessage> messages(int count) {
    const QStringList texts = {
        QStringLiteral("Olá, tudo bem?"),
        QStringLiteral("Meu pedido *12345* ainda não chegou, poderiam verificar o status da "
                       "entrega por favor?"),
        QStringLiteral("Claro! Vou verificar com a transportadora e já retorno. O código de "
                       "rastreio é `BR123456789` e a previsão era _ontem_."),
        QStringLiteral("~cancelado~ obrigado"),
        QStringLiteral("Segue a nota fiscal.\nQualquer dúvida estou à disposição.\nAtenciosamente,"
                       "\nEquipe de atendimento"),
    };
    QList<ChatMessage> list;
    list.reserve(count);
    const qint64 start = 1'700'000'000;
    for (int i = 0; i < count; ++i) {
        ChatMessage m;
        m.id = i + 1;
        m.createdAt = start + i * 60;
        m.messageType = i % 2 == 0 ? ChatMessage::Incoming : ChatMessage::Outgoing;
        m.body = texts.at(i % texts.size());
        m.isPrivate = i % 17 == 0;
        if (i % 50 == 0) {
            m.messageType = ChatMessage::Activity;
            m.body = QStringLiteral("Conversa atribuída a Ana por Bruno");
        } else if (i % 23 == 0) {
            Attachment file;
            file.url = QStringLiteral("http://127.0.0.1:1/nota.pdf");
            m.attachments.append(file);
        } else if (i % 31 == 0) {
            Attachment audio;
            audio.fileKind = QStringLiteral("audio");
            audio.url = QStringLiteral("http://127.0.0.1:1/voz.m4a");
            m.attachments.append(audio);
            m.body.clear();
        }
        m.deliveryStatus = i % 3 == 0 ? QStringLiteral("read") : QStringLiteral("delivered");
        list.append(m);
    }
    return list;
}

} // namespace

int main(int argc, char *argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QList<ChatMessage> list = messages(MessageCount);

    QElapsedTimer clock;
    clock.start();
    ChatTimelineModel model;
    model.setMessages(list);
    const double modelMs = msSince(clock);

    clock.restart();
    QListView view;
    view.setItemDelegate(new MessageBubbleDelegate(&view));
    view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view.setModel(&model);
    view.resize(480, 760);
    // Shown, as on screen: a hidden widget would get its resize event again at every grab.
    view.show();
    view.scrollToBottom();
    const QPixmap first = view.grab();
    const double firstPaintMs = msSince(clock);

    clock.restart();
    QScrollBar *bar = view.verticalScrollBar();
    for (int step = 0; step < ScrollSteps; ++step) {
        bar->setValue(bar->value() - ScrollStepPx);
        view.viewport()->grab();
    }
    const double scrollMs = msSince(clock) / ScrollSteps;

    clock.restart();
    ChatMessage live = list.constLast();
    live.id = MessageCount + 1;
    model.append(live);
    view.scrollToBottom();
    view.grab();
    const double appendMs = msSince(clock);

    std::printf("messages: %d\n", MessageCount);
    std::printf("model built: %.1f ms\n", modelMs);
    std::printf("first paint of a 480x760 view at the newest end: %.1f ms (%dx%d)\n", firstPaintMs,
                first.width(), first.height());
    std::printf("one scroll step of %d px, repainted: %.2f ms (average of %d)\n", ScrollStepPx,
                scrollMs, ScrollSteps);
    std::printf("a live message appended, followed and repainted: %.1f ms\n", appendMs);
    std::printf("peak RSS: %ld KB\n", peakRssKb());
    return 0;
}
