#include "common/await_task.h"
#include "storage_test_support.h"

#include "platform/keychain_secure_store.h"
#include "services/chunked_secure_store.h"

#include <QCoreApplication>
#include <QTest>

// Round trips through the platform's real secure store. scripts/test.sh gives it a private
// D-Bus session with an unlocked gnome-keyring.
class KeychainStoreTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void largeValueRoundTripsAndIsRemoved();
};

void KeychainStoreTest::initTestCase() {
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        QSKIP("No D-Bus session: run through scripts/test.sh.");
}

void KeychainStoreTest::largeValueRoundTripsAndIsRemoved() {
    auto keychain = std::make_shared<KeychainSecureStore>();
    ChunkedSecureStore store(keychain);
    // A key of its own, in case this runs against a keyring that is not throwaway.
    const QString key = QStringLiteral("ruv_test_%1").arg(QCoreApplication::applicationPid());
    const QString large = multiByteText(64 * 1024);

    QCOMPARE(TestAwait::await(store.read(key)), std::nullopt);
    TestAwait::await(store.write(key, large));
    QCOMPARE(TestAwait::await(store.read(key)), large);
    QVERIFY(TestAwait::await(keychain->read(key)) !=
            large); // the entry itself holds only the manifest

    TestAwait::await(store.write(key, QStringLiteral("short")));
    QCOMPARE(TestAwait::await(store.read(key)), QStringLiteral("short"));
    QCOMPARE(TestAwait::await(keychain->read(key + QStringLiteral("#1.0"))), std::nullopt);

    TestAwait::await(store.remove(key));
    QCOMPARE(TestAwait::await(store.read(key)), std::nullopt);
    TestAwait::await(store.remove(key));
}

QTEST_GUILESS_MAIN(KeychainStoreTest)
#include "tst_keychain_store.moc"
