/*
 * Tests biometric unlocking at two levels. The first tests put a FakeBiometric behind the
 * Biometric functions and check the answers, the order of the questions and what happens when the
 * backend throws or is replaced. The fprintd tests run the real FprintdBiometric against a
 * FakeFprintd on the session bus and compare the calls it logs. Data rows supply the settings and
 * the expected results, and each row builds its own fake.
 */
#include "biometric/fake_fprintd.h"
#include "common/await_task.h"
#include "platform/fake_biometric.h"
#include "platform/fprintd_biometric.h"
#include "services/biometric.h"

#include <QCoreApplication>
#include <QTest>

#include <chrono>
#include <memory>

using namespace std::chrono_literals;
using Operation = FakeBiometric::Operation;
using Statuses = QList<FakeFprintd::Status>;

Q_DECLARE_METATYPE(FakeBiometric::Operation)

namespace {

// The test's own name, so that nothing else on the bus answers in its place.
QString fakeService() {
    // The process id keeps test runs in parallel apart. The "p" is needed because a part of a
    // D-Bus service name must not begin with a digit; process 4321 gets
    // net.reactivated.FprintTest.p4321.
    return QStringLiteral("net.reactivated.FprintTest.p%1").arg(QCoreApplication::applicationPid());
}

FakeBiometric *installFake() {
    auto fake = std::make_unique<FakeBiometric>();
    // Taken before the ownership moves to Biometric, so that the test can still set up the fake
    // and read its log.
    FakeBiometric *raw = fake.get();
    Biometric::setBackend(std::move(fake));
    return raw;
}

} // namespace

class TestBiometric : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after every test function and every data row, so no fake is left behind
    // for the next one.
    void cleanup() { Biometric::setBackend(nullptr); }

    void availableAsksBothQuestionsInOrder_data() {
        QTest::addColumn<bool>("supported");
        QTest::addColumn<bool>("enrolled");
        QTest::addColumn<int>("throwsIn"); // an Operation, or -1
        QTest::addColumn<bool>("available");
        QTest::addColumn<QList<Operation>>("asked");
        const QList<Operation> both{Operation::DeviceSupported, Operation::CanCheckBiometrics};
        // Without a supported device the second question must not be asked, so these rows expect a
        // single entry in the log.
        const QList<Operation> first{Operation::DeviceSupported};
        const int none = -1;
        QTest::newRow("supported, enrolled") << true << true << none << true << both;
        QTest::newRow("unsupported device") << false << true << none << false << first;
        QTest::newRow("nothing enrolled") << true << false << none << false << both;
        // In both failing rows the device is supported and a print enrolled, so the expected false
        // can come from the exception alone.
        QTest::newRow("device question fails")
            << true << true << int(Operation::DeviceSupported) << false << first;
        QTest::newRow("enrolment question fails")
            << true << true << int(Operation::CanCheckBiometrics) << false << both;
    }

    void availableAsksBothQuestionsInOrder() {
        QFETCH(bool, supported);
        QFETCH(bool, enrolled);
        QFETCH(int, throwsIn);
        FakeBiometric *fake = installFake();
        fake->supported = supported;
        fake->enrolled = enrolled;
        // Left alone for -1, which is no Operation.
        if (throwsIn >= 0)
            fake->throwsIn = Operation(throwsIn);

        QTEST(TestAwait::await(Biometric::available()), "available");
        // Compares the whole list, so an extra question or the reverse order fails too.
        QTEST(fake->calls, "asked");
    }

    void authenticateAnswersOnlyAConfirmation_data() {
        QTest::addColumn<bool>("verifies");
        QTest::addColumn<bool>("throws");
        QTest::addColumn<bool>("verified");
        QTest::newRow("confirmed") << true << false << true;
        QTest::newRow("refused or cancelled") << false << false << false;
        // The fake would confirm here; the expected false shows that an exception counts as a
        // refusal and does not reach the caller.
        QTest::newRow("facility fails") << true << true << false;
    }

    void authenticateAnswersOnlyAConfirmation() {
        QFETCH(bool, verifies);
        QFETCH(bool, throws);
        FakeBiometric *fake = installFake();
        fake->verifies = verifies;
        if (throws)
            fake->throwsIn = Operation::Authenticate;

        QTEST(TestAwait::await(Biometric::authenticate()), "verified");
        // Authenticating asks the backend nothing else: no availability question comes before the
        // prompt.
        QCOMPARE(fake->calls, QList<Operation>{Operation::Authenticate});
        QCOMPARE(fake->lastReason, QStringLiteral("Use sua digital para entrar no RUV CHAT"));
    }

    // Tests (and a later start-up) may replace the backend while a prompt is open.
    void replacedBackendFinishesTheVerificationUnderWay() {
        FakeBiometric *fake = installFake();
        // The fake keeps the prompt open until answerHeld(), which leaves time to replace the
        // backend in between.
        fake->holdVerification = true;
        QCoro::Task<bool> verification = Biometric::authenticate();
        // The task has not been awaited yet, so this also checks that authenticate() reaches the
        // backend as soon as it is called.
        QCOMPARE(fake->heldCount(), 1);

        FakeBiometric *next = installFake();
        QCOMPARE(Biometric::backend(), next);
        // The first fake is used after its replacement; this relies on the open verification
        // keeping the old backend alive until it ends.
        fake->answerHeld(true);
        QVERIFY(TestAwait::await(std::move(verification)));
        QVERIFY(next->calls.isEmpty());
    }

    void fprintdAvailability_data() {
        QTest::addColumn<bool>("serviceRuns");
        QTest::addColumn<bool>("hasReader");
        QTest::addColumn<QStringList>("fingers");
        QTest::addColumn<bool>("deviceSupported");
        QTest::addColumn<bool>("canCheck");
        const QStringList finger{QStringLiteral("right-index-finger")};
        // Reader and print are present in this row, so both false answers come from the missing
        // service name.
        QTest::newRow("no service") << false << true << finger << false << false;
        QTest::newRow("no reader") << true << false << finger << false << false;
        // A reader without prints still counts as a supported device; only the second answer turns
        // false.
        QTest::newRow("reader without prints") << true << true << QStringList() << true << false;
        QTest::newRow("enrolled") << true << true << finger << true << true;
    }

    void fprintdAvailability() {
        // Machines without a session bus, such as bare build containers, skip the test instead of
        // failing it.
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no D-Bus session bus");
        QFETCH(bool, serviceRuns);
        QFETCH(bool, hasReader);
        QFETCH(QStringList, fingers);
        FakeFprintd service(fakeService());
        QVERIFY(service.isRegistered());
        service.hasReader = hasReader;
        service.fingers = fingers;
        // The fake always runs under its own name; for a missing service the backend is pointed at
        // a name with an "x" added, which the fake does not own.
        const QString name = serviceRuns ? fakeService() : fakeService() + QStringLiteral("x");
        FprintdBiometric backend(QDBusConnection::sessionBus(), 60s, name);

        QTEST(TestAwait::await(backend.deviceSupported()), "deviceSupported");
        QTEST(TestAwait::await(backend.canCheckBiometrics()), "canCheck");
        // Without a service or a reader there is no device to ask for its prints, so the call is
        // expected in the other rows only.
        if (serviceRuns && hasReader)
            QVERIFY(service.calls.contains(QStringLiteral("ListEnrolledFingers('')")));
    }

    void fprintdVerification_data() {
        QTest::addColumn<Statuses>("statuses");
        QTest::addColumn<bool>("beforeReply");
        QTest::addColumn<QString>("claimError");
        QTest::addColumn<int>("deadlineMs");
        QTest::addColumn<bool>("verified");
        QTest::addColumn<QStringList>("calls");
        // Once the reader is claimed, stopping and releasing belong to every outcome, so refusals
        // and timeouts expect the same five calls as a match.
        const QStringList fullRun{"GetDefaultDevice()", "Claim('')", "VerifyStart('any')",
                                  "VerifyStop()", "Release()"};
        // One minute, far more than a scripted answer needs, so that a slow machine does not run
        // into the deadline.
        const int patient = 60'000;
        QTest::newRow("match") << Statuses{{"verify-match", true}} << false << QString() << patient
                               << true << fullRun;
        // Passes only if the backend listens for VerifyStatus before it sends VerifyStart;
        // otherwise the match would be lost and the deadline would end the wait.
        QTest::newRow("match sent before the reply")
            << Statuses{{"verify-match", true}} << true << QString() << patient << true << fullRun;
        // The first status has done = false, so the backend has to go on waiting for the one that
        // follows.
        QTest::newRow("second scan matches")
            << Statuses{{"verify-retry-scan", false}, {"verify-match", true}} << false << QString()
            << patient << true << fullRun;
        QTest::newRow("no match") << Statuses{{"verify-no-match", true}} << false << QString()
                                  << patient << false << fullRun;
        QTest::newRow("reader unplugged") << Statuses{{"verify-disconnected", true}} << false
                                          << QString() << patient << false << fullRun;
        // The single status is not final and nothing follows it, so the 300 ms deadline must end
        // the wait and the reader must still be stopped and released.
        QTest::newRow("no final answer before the deadline")
            << Statuses{{"verify-retry-scan", false}} << false << QString() << 300 << false
            << fullRun;
        // The match is prepared but never sent, because a refused Claim must keep VerifyStart from
        // being called. Release is expected even so.
        QTest::newRow("reader in use elsewhere")
            << Statuses{{"verify-match", true}} << false << QString("AlreadyInUse") << patient
            << false << QStringList{"GetDefaultDevice()", "Claim('')", "Release()"};
    }

    void fprintdVerification() {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no D-Bus session bus");
        QFETCH(Statuses, statuses);
        QFETCH(bool, beforeReply);
        QFETCH(QString, claimError);
        QFETCH(int, deadlineMs);
        FakeFprintd service(fakeService());
        QVERIFY(service.isRegistered());
        service.statuses = statuses;
        service.statusesBeforeReply = beforeReply;
        service.claimError = claimError;
        FprintdBiometric backend(QDBusConnection::sessionBus(),
                                 std::chrono::milliseconds(deadlineMs), fakeService());

        QTEST(TestAwait::await(backend.authenticate(QStringLiteral("motivo"))), "verified");
        // An exact comparison: by the time authenticate() answers, Release must already be in the
        // log.
        QTEST(service.calls, "calls");
    }

    // Tapping the lock again while the reader waits must not release the reader under the
    // verification that holds it.
    void fprintdSecondVerificationLeavesTheFirstAlone() {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no D-Bus session bus");
        FakeFprintd service(fakeService());
        QVERIFY(service.isRegistered());
        FprintdBiometric backend(QDBusConnection::sessionBus(), 60s, fakeService());
        const QString reason = QStringLiteral("motivo");

        QCoro::Task<bool> first = backend.authenticate(reason);
        // Runs the event loop until the first verification holds the reader. No statuses were
        // prepared, so it stays open while the second one is tried.
        QTRY_VERIFY(service.calls.contains(QStringLiteral("VerifyStart('any')")));
        // The second attempt is refused at once, and the two checks below show that it neither
        // claimed the reader again nor released it.
        QVERIFY(!TestAwait::await(backend.authenticate(reason)));
        QCOMPARE(service.calls.count(QStringLiteral("Claim('')")), 1);
        QVERIFY(!service.calls.contains(QStringLiteral("Release()")));

        // Ends the first verification by hand; it must still receive its match and release the
        // reader as its last call.
        service.sendStatus(QStringLiteral("verify-match"), true);
        QVERIFY(TestAwait::await(std::move(first)));
        QCOMPARE(service.calls.last(), QStringLiteral("Release()"));
    }
};

// Supplies a QCoreApplication without a GUI, which is enough for the event loop and D-Bus and
// needs no display.
QTEST_GUILESS_MAIN(TestBiometric)
#include "tst_biometric.moc"
