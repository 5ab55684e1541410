#include "session/message_store.h"
#include "widgets/chat_timeline_model.h"

#include <QAbstractItemModelTester>
#include <QTest>

#include <algorithm>
#include <numeric>

// One conversation's messages fed by older pages, reloads and live events landing in any
// order, seen through the timeline's model.
class MessageStoreTest : public QObject {
    Q_OBJECT

private slots:
    void noServerMessageIsLostWhateverTheOrder_data();
    void noServerMessageIsLostWhateverTheOrder();
    void aReloadPastAGapTakesThePlaceOfWhatIsHeld();
};

namespace {

ChatMessage message(qint64 id) {
    ChatMessage m;
    m.id = id;
    m.body = QStringLiteral("m%1").arg(id);
    return m;
}

QList<ChatMessage> range(qint64 first, qint64 last) {
    QList<ChatMessage> list;
    for (qint64 id = first; id <= last; ++id)
        list.append(message(id));
    return list;
}

QList<qint64> ids(const QList<ChatMessage> &messages) {
    QList<qint64> list;
    for (const ChatMessage &m : messages)
        list.append(m.id);
    return list;
}

QList<qint64> idRange(qint64 first, qint64 last) {
    QList<qint64> list(last - first + 1);
    std::iota(list.begin(), list.end(), first);
    return list;
}

} // namespace

// The agent holds messages 21 to 40 and scrolled up (an older page, 1 to 20, is on its way);
// a reload is on its way too (its page read before or after the live messages 41 and 42 were
// sent), and 41 and 42 come live. Every order the four can land in ends with every message
// from the oldest held to 42, once each, in order.
void MessageStoreTest::noServerMessageIsLostWhateverTheOrder_data() {
    QTest::addColumn<QString>("order");
    QTest::addColumn<bool>("reloadSawLive");
    QString steps = QStringLiteral("OR12");
    std::sort(steps.begin(), steps.end());
    do {
        for (const bool sawLive : {false, true})
            QTest::addRow("%s%s", qPrintable(steps), sawLive ? " (reload saw 41, 42)" : "")
                << steps << sawLive;
    } while (std::next_permutation(steps.begin(), steps.end()));
}

void MessageStoreTest::noServerMessageIsLostWhateverTheOrder() {
    QFETCH(QString, order);
    QFETCH(bool, reloadSawLive);
    MessageStore store;
    ChatTimelineModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setStore(&store);
    store.takeNewest(range(21, 40), true);
    const qint64 before = store.oldestId();
    for (const QChar step : order) {
        if (step == QLatin1Char('O'))
            store.takeOlder(before, range(1, 20), false);
        else if (step == QLatin1Char('R'))
            store.takeNewest(reloadSawLive ? range(23, 42) : range(21, 40), true);
        else
            store.takeLive(message(40 + step.digitValue()));
    }
    QCOMPARE(ids(store.messages()), idRange(store.oldestId(), 42));
    QVERIFY(store.oldestId() <= 21);
    QCOMPARE(model.rowCount(), store.messages().size());
    QCOMPARE(model.index(model.rowCount() - 1).data(ChatTimelineModel::IdRole).toLongLong(), 42);
}

// Back from a long loss of connection, the newest page no longer reaches what is held: it
// replaces it, with a message that came live after it was read, and no hole shows. An older
// page asked for before that no longer fits and is left out.
void MessageStoreTest::aReloadPastAGapTakesThePlaceOfWhatIsHeld() {
    MessageStore store;
    ChatTimelineModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setStore(&store);
    store.takeNewest(range(21, 40), true);
    store.takeLive(message(90));
    store.takeNewest(range(61, 80), true);
    QCOMPARE(ids(store.messages()), idRange(61, 80) << 90);
    QVERIFY(store.hasOlder());
    QVERIFY(!store.takeOlder(21, range(1, 20), false));
    QVERIFY(store.takeOlder(61, range(41, 60), true));
    QCOMPARE(ids(store.messages()), idRange(41, 80) << 90);
    // A changed message lands in its row, wherever it is.
    ChatMessage edited = message(45);
    edited.body = QStringLiteral("editada");
    QVERIFY(store.takeUpdate(edited));
    QCOMPARE(model.index(4).data(Qt::DisplayRole).toString(), QStringLiteral("editada"));
    QVERIFY(!store.takeUpdate(message(5)));
}

QTEST_GUILESS_MAIN(MessageStoreTest)
#include "tst_message_store.moc"
