#include "services/typing_pacer.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

// The typing status the server is sent for the agent's keys: "on" at most once per repeat
// interval while keys keep coming, "off" when the agent stops, sends, or writes a note.
class TypingPacerTest : public QObject {
    Q_OBJECT

private slots:
    void pacesKeysIntoFewStatuses_data();
    void pacesKeysIntoFewStatuses();
    void idleTurnsItOff();
};


namespace {

// A key at a moment ("k 1200"), a note key ("n 0"), a stop ("s 0").
using Script = QStringList;

} // namespace

void TypingPacerTest::pacesKeysIntoFewStatuses_data() {
    QTest::addColumn<Script>("script");
    QTest::addColumn<QString>("sent"); // one letter per status: 1 on, 0 off

    QTest::newRow("a burst of keys") << Script{"k 0", "k 400", "k 1200", "k 2900"} << "1";
    QTest::newRow("keys past the repeat interval")
        << Script{"k 0", "k 2000", "k 3000", "k 4000", "k 6100"} << "111";
    QTest::newRow("sent") << Script{"k 0", "k 100", "s 200", "s 300"} << "10";
    QTest::newRow("typing again after sending") << Script{"k 0", "s 100", "k 200"} << "101";
    QTest::newRow("a note says nothing") << Script{"n 0", "n 500", "s 600"} << "";
    QTest::newRow("turning to a note ends the reply's status")
        << Script{"k 0", "n 100", "n 200"} << "10";
    QTest::newRow("a stop without typing") << Script{"s 0"} << "";
}

void TypingPacerTest::pacesKeysIntoFewStatuses() {
    QFETCH(Script, script);
    QFETCH(QString, sent);
    std::chrono::milliseconds now{0};
    QString statuses;
    {
        TypingPacer pacer([&](bool on) { statuses += on ? u'1' : u'0'; }, 3s, 5s,
                          [&] { return now; });
        for (const QString &step : script) {
            const QStringList parts = step.split(u' ');
            now = std::chrono::milliseconds(parts[1].toLongLong());
            if (parts[0] == u"k")
                pacer.typed(false);
            else if (parts[0] == u"n")
                pacer.typed(true);
            else
                pacer.stop();
        }
        QCOMPARE(statuses, sent);
    }
    // A chat closing while "on" was the last word says "off".
    QCOMPARE(statuses, sent.endsWith(u'1') ? sent + u'0' : sent);
}

void TypingPacerTest::idleTurnsItOff() {
    QStringList statuses;
    TypingPacer pacer([&](bool on) { statuses << (on ? "on" : "off"); }, 3s, 50ms);
    pacer.typed(false);
    QCOMPARE(statuses, QStringList{"on"});
    QTRY_COMPARE(statuses, (QStringList{"on", "off"}));
    QVERIFY(!pacer.isOn());
}

QTEST_GUILESS_MAIN(TypingPacerTest)
#include "tst_typing_pacer.moc"
