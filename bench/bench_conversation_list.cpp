// The conversation list with 20, 1 000 and 10 000 conversations of the demo data's shape (or
// the counts given as arguments): building the model, the first paint of a phone-sized view,
// one scroll step, a search and a selection change. Prints figures only.
#include "peak_rss.h"
#include "standin_server.h"
#include "widgets/conversation_list_model.h"
#include "widgets/conversation_list_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>

#include <cstdio>

namespace {

constexpr int ScrollSteps = 400;
constexpr int ScrollStepPx = 40;

double msSince(const QElapsedTimer &clock) {
    return double(clock.nsecsElapsed()) / 1e6;
}

// The demo conversations repeated under new ids until there are `count` of them.
QList<QJsonObject> conversations(const StandinAccount &account, int count) {
    QList<QJsonObject> list;
    list.reserve(count);
    for (int i = 0; i < count; ++i) {
        QJsonObject conversation = account.conversations.at(i % account.conversations.size());
        conversation.insert(QStringLiteral("id"), i + 1);
        list.append(conversation);
    }
    return list;
}

QHash<qint64, QString> channels(const StandinAccount &account) {
    QHash<qint64, QString> map;
    for (const QJsonObject &inbox : account.inboxes)
        map.insert(inbox.value(QStringLiteral("id")).toInteger(),
                   inbox.value(QStringLiteral("channel_type")).toString());
    return map;
}

void measure(const StandinAccount &account, int count, bool report = true) {
    const QList<QJsonObject> list = conversations(account, count);

    QElapsedTimer clock;
    clock.start();
    ConversationListModel model;
    model.setConversations(list);
    model.setChannels(channels(account));
    const double modelMs = msSince(clock);

    ConversationListView view;
    view.setModel(&model);
    view.resize(480, 760);
    // Shown, as on screen: a hidden widget would get its resize event again at every grab.
    view.show();
    const QPixmap first = view.grab();
    const double openMs = msSince(clock);

    clock.restart();
    QScrollBar *bar = view.verticalScrollBar();
    int steps = 0;
    for (int step = 0; step < ScrollSteps && bar->value() < bar->maximum(); ++step, ++steps) {
        bar->setValue(bar->value() + ScrollStepPx);
        view.viewport()->grab();
    }
    const double scrollMs = steps > 0 ? msSince(clock) / steps : 0;

    clock.restart();
    model.setSearchText(QStringLiteral("an"));
    view.grab();
    const double searchMs = msSince(clock);
    const int found = model.rowCount();
    model.setSearchText(QString());

    clock.restart();
    model.setSelection(true, {1, 2, 3});
    view.grab();
    const double selectMs = msSince(clock);

    if (!report)
        return;
    std::printf("conversations: %d\n", count);
    std::printf("  model built: %.1f ms\n", modelMs);
    std::printf("  opening, data in hand to the first painted %dx%d view: %.1f ms\n", first.width(),
                first.height(), openMs);
    std::printf("  one scroll step of %d px, repainted: %.2f ms (average of %d)\n", ScrollStepPx,
                scrollMs, steps);
    std::printf("  search \"an\" over all, repainted: %.1f ms (%d rows kept)\n", searchMs, found);
    std::printf("  entering selection mode, relaid and repainted: %.1f ms\n", selectMs);
}

} // namespace

int main(int argc, char *argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    StandinServer server;
    if (!server.listen()) {
        std::fprintf(stderr, "The stand-in server cannot listen\n");
        return 1;
    }
    const StandinAccount &account = server.data().accounts.first();
    QList<int> counts;
    for (int i = 1; i < argc; ++i)
        counts << QByteArray(argv[i]).toInt();
    if (counts.isEmpty())
        counts = {20, 1000, 10000};
    std::printf("demo conversation shapes repeated: %lld\n",
                qlonglong(account.conversations.size()));
    // Fonts, styles and glyph caches are loaded on first use, which start-up pays once.
    measure(account, 20, false);
    for (int count : counts)
        measure(account, count);
    std::printf("peak RSS: %ld KB\n", peakRssKb());
    return 0;
}
