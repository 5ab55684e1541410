// The chat timeline with 20, 1 000 and 10 000 messages of mixed kinds (or the counts given as
// arguments): building the model, the first paint of a window-sized view at the newest end, one
// scroll step towards older messages, a live message appended, a page of older messages arriving
// at the top. Prints figures only.
#include "peak_rss.h"
#include "widgets/chat_timeline_model.h"
#include "widgets/chat_timeline_view.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

constexpr int ScrollSteps = 400;
constexpr int ScrollStepPx = 40;
constexpr int OlderPage = 20;
// Single changes take well under a scheduler slice: the median of several is what a busy
// machine can still tell apart.
constexpr int Repeats = 9;

double msSince(const QElapsedTimer &clock) {
    return double(clock.nsecsElapsed()) / 1e6;
}

double median(QList<double> samples) {
    std::sort(samples.begin(), samples.end());
    return samples.at(samples.size() / 2);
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

void measure(int count, bool report = true) {
    QList<ChatMessage> list = messages(count);

    QElapsedTimer clock;
    clock.start();
    ChatTimelineModel model;
    // The model keeps the only copy, as after a loaded page: a list still shared would be
    // copied whole by the first change.
    model.setMessages(std::exchange(list, {}));
    const double modelMs = msSince(clock);

    ChatTimelineView view;
    view.setModel(&model);
    view.resize(480, 760);
    // Shown, as on screen: a hidden widget would get its resize event again at every grab.
    view.show();
    const QPixmap first = view.grab();
    const double openMs = msSince(clock);

    clock.restart();
    int steps = 0;
    for (int step = 0; step < ScrollSteps && view.offset() < view.maxOffset(); ++step, ++steps) {
        view.setOffset(view.offset() + ScrollStepPx);
        view.viewport()->grab();
    }
    const double scrollMs = steps > 0 ? msSince(clock) / steps : 0;

    view.setOffset(0);
    QList<double> appends;
    for (int i = 1; i <= Repeats; ++i) {
        ChatMessage live = model.messages().at(count - 1 - i % 5);
        live.id = count + i;
        clock.restart();
        model.append(live);
        view.grab();
        appends << msSince(clock);
    }

    // Older ids come before the first one; the reader stays where they were.
    QList<double> pages;
    for (int page = 1; page <= Repeats; ++page) {
        QList<ChatMessage> older = messages(OlderPage);
        for (int i = 0; i < OlderPage; ++i)
            older[i].id = i - page * OlderPage;
        clock.restart();
        model.prependOlder(older);
        view.grab();
        pages << msSince(clock);
    }

    // A full layout at the same width (a reset that keeps the messages) reads every row's
    // cached height: the least any layout of the whole timeline costs.
    clock.restart();
    view.doItemsLayout();
    const double relayoutMs = msSince(clock);

    if (!report)
        return;
    std::printf("messages: %d\n", count);
    std::printf("  model built: %.1f ms\n", modelMs);
    std::printf("  opening, data in hand to the first painted %dx%d view at the newest end: "
                "%.1f ms\n",
                first.width(), first.height(), openMs);
    std::printf("  one scroll step of %d px towards older, repainted: %.2f ms (average of %d)\n",
                ScrollStepPx, scrollMs, steps);
    std::printf("  a live message appended and repainted: %.1f ms (median of %d)\n",
                median(appends), Repeats);
    std::printf("  a page of %d older messages inserted at the top and repainted: %.1f ms "
                "(median of %d)\n",
                OlderPage, median(pages), Repeats);
    std::printf("  a full layout, every row's cached height read again: %.1f ms\n", relayoutMs);
}

} // namespace

int main(int argc, char *argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QList<int> counts;
    for (int i = 1; i < argc; ++i)
        counts << QByteArray(argv[i]).toInt();
    if (counts.isEmpty())
        counts = {20, 1000, 10000};
    // Fonts, styles and glyph caches are loaded on first use, which start-up pays once.
    measure(20, false);
    for (int count : counts)
        measure(count);
    std::printf("peak RSS: %ld KB\n", peakRssKb());
    return 0;
}
