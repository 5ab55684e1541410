#include "common/await_task.h"
#include "storage_test_support.h"

#include "platform/secure_store_factory.h"
#include "platform/storage_error.h"
#include "services/chunked_secure_store.h"

#include <QCoreApplication>
#include <QTest>

#ifdef Q_OS_WIN
#include "platform/win/windows_credential_store.h"

#include <windows.h>

#include <wincred.h>
#endif

// Round trips through the platform's real secure store: on Linux the Secret Service, which
// scripts/test.sh gives a private D-Bus session with an unlocked gnome-keyring; on Windows the
// user's Credential Manager.
class SecureStoreTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void largeValueRoundTripsAndIsRemoved();
#ifdef Q_OS_WIN
    void credentialsAreNamedAndCapped_data();
    void credentialsAreNamedAndCapped();
#endif

private:
    // A key of its own, in case this runs against a store that is not throwaway.
    static QString testKey(const QString &name) {
        return QStringLiteral("ruv_test_%1_%2").arg(name).arg(QCoreApplication::applicationPid());
    }
};

void SecureStoreTest::initTestCase() {
#ifndef Q_OS_WIN
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        QSKIP("No D-Bus session: run through scripts/test.sh.");
#endif
}

void SecureStoreTest::largeValueRoundTripsAndIsRemoved() {
    const std::shared_ptr<SecureStore> platform = createPlatformSecureStore();
    ChunkedSecureStore store(platform);
    const QString key = testKey(QStringLiteral("large"));
    const QString large = multiByteText(64 * 1024);

    QCOMPARE(TestAwait::await(store.read(key)), std::nullopt);
    TestAwait::await(store.write(key, large));
    QCOMPARE(TestAwait::await(store.read(key)), large);
    QVERIFY(TestAwait::await(platform->read(key)) !=
            large); // the entry itself holds only the manifest

    TestAwait::await(store.write(key, QStringLiteral("short")));
    QCOMPARE(TestAwait::await(store.read(key)), QStringLiteral("short"));
    QCOMPARE(TestAwait::await(platform->read(key + QStringLiteral("#1.0"))), std::nullopt);

    TestAwait::await(store.remove(key));
    QCOMPARE(TestAwait::await(store.read(key)), std::nullopt);
    TestAwait::await(store.remove(key));
}

#ifdef Q_OS_WIN
void SecureStoreTest::credentialsAreNamedAndCapped_data() {
    QTest::addColumn<qsizetype>("bytes");
    QTest::addColumn<bool>("stored");
    QTest::newRow("empty") << qsizetype(0) << true;
    QTest::newRow("one chunk") << ChunkedSecureStore::maxChunkBytes << true;
    QTest::newRow("at the cap") << WindowsCredentialStore::maxValueBytes << true;
    // Windows refuses more in one credential; some implementations of the API take it, and
    // the value would then not survive on a real system.
    QTest::newRow("past the cap") << WindowsCredentialStore::maxValueBytes + 1 << false;
    QTest::newRow("3000 bytes") << qsizetype(3000) << false;
}

void SecureStoreTest::credentialsAreNamedAndCapped() {
    QFETCH(qsizetype, bytes);
    QFETCH(bool, stored);
    WindowsCredentialStore store;
    const QString key = testKey(QStringLiteral("capped"));
    const QString value = QString(bytes, u'v');
    if (stored) {
        TestAwait::await(store.write(key, value));
    } else {
        QVERIFY_THROWS_EXCEPTION(StorageError, TestAwait::await(store.write(key, value)));
    }
    QCOMPARE(TestAwait::await(store.read(key)), stored ? std::optional(value) : std::nullopt);

    // The Credential Manager lists it under the app's name, with the value as UTF-8.
    CREDENTIALW *found = nullptr;
    const std::wstring target = WindowsCredentialStore::targetName(key).toStdWString();
    QCOMPARE(bool(CredReadW(target.c_str(), CRED_TYPE_GENERIC, 0, &found)), stored);
    if (found) {
        QCOMPARE(qsizetype(found->CredentialBlobSize), bytes);
        CredFree(found);
    }

    TestAwait::await(store.remove(key));
    QCOMPARE(TestAwait::await(store.read(key)), std::nullopt);
}
#endif

QTEST_GUILESS_MAIN(SecureStoreTest)
#include "tst_secure_store.moc"
