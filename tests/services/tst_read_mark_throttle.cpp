#include "services/read_mark_throttle.h"

#include <QTest>

using namespace std::chrono_literals;

class TstReadMarkThrottle : public QObject {
    Q_OBJECT

private slots:
    // A burst of new messages is one mark at once and one at the end of the interval, which
    // covers the last of them; after a quiet interval the next mark goes at once again.
    void aBurstCostsAMarkNowAndOneAtTheEnd() {
        int marks = 0;
        ReadMarkThrottle throttle([&marks] { ++marks; }, 200ms);
        throttle.seen();
        QCOMPARE(marks, 1);
        QVERIFY(!throttle.isPending());
        throttle.seen();
        throttle.seen();
        throttle.seen();
        QCOMPARE(marks, 1);
        QVERIFY(throttle.isPending());
        QTRY_COMPARE(marks, 2);
        QVERIFY(!throttle.isPending());
        QTest::qWait(250);
        throttle.seen();
        QCOMPARE(marks, 3);
    }
};

QTEST_GUILESS_MAIN(TstReadMarkThrottle)
#include "tst_read_mark_throttle.moc"
