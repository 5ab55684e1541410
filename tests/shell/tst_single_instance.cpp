#include "shell/single_instance.h"

#include <QSignalSpy>
#include <QTest>
#include <QUuid>

// A second start of the app brings the running one forward and ends.
class SingleInstanceTest : public QObject {
    Q_OBJECT

private slots:
    void aSecondStartAsksTheFirstAndEnds();
};

void SingleInstanceTest::aSecondStartAsksTheFirstAndEnds() {
    const QString name =
        QStringLiteral("ruv-chat-test-") + QUuid::createUuid().toString(QUuid::Id128);
    auto first = std::make_unique<SingleInstance>(name);
    QVERIFY(first->claim());
    QSignalSpy forward(first.get(), &SingleInstance::activationRequested);

    SingleInstance second(name);
    QVERIFY(!second.claim());
    QVERIFY(forward.wait());
    QCOMPARE(forward.size(), 1);

    // Once the first is gone, the next start is the running one.
    first.reset();
    SingleInstance third(name);
    QVERIFY(third.claim());
    SingleInstance fourth(name);
    QVERIFY(!fourth.claim());
}

QTEST_MAIN(SingleInstanceTest)
#include "tst_single_instance.moc"
