/*
 * Tests the app's settings and server list through Storage, and the splitting of long values
 * through ChunkedSecureStore. Storage is called through static functions, so its backends are
 * shared state: init() installs a new in-memory pair before a test row and cleanup() takes it away
 * again. Tests write through the upper layer, read back through it, and often compare the raw
 * entries in m_store or m_preferences as well. The calls are coroutines, run to their end by
 * TestAwait::await, and store failures are expected to come out as StorageError. One settings row
 * uses the real QSettings instead, so initTestCase() must redirect the config folder before that.
 */
#include "common/await_task.h"
#include "storage_test_support.h"

#include "models/ordered_json.h"
#include "platform/memory_preferences.h"
#include "platform/memory_secure_store.h"
#include "platform/settings_preferences.h"
#include "platform/storage_error.h"
#include "services/chunked_secure_store.h"
#include "services/storage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using StorageAction = std::function<QCoro::Task<>()>;
// Lets a test table hold the type: addColumn and QFETCH pass values through QVariant, which needs
// it registered as a metatype. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(StorageAction)

namespace {

const QString serversKey = QStringLiteral("ruv_servers");
const QString unreadableKey = QStringLiteral("ruv_servers_unreadable");

// Records differ only in id, in the token derived from it and, where asked for, in the agent name.
// Two calls with the same arguments therefore compare equal, which lets tests build expected lists
// from ids alone.
ServerConfig server(const QString &id, const QString &agentName = QStringLiteral("Ana")) {
    ServerConfig server;
    server.id = id;
    server.url = QStringLiteral("chat.example.com");
    server.token = QStringLiteral("token-") + id;
    server.agentId = 7;
    server.agentName = agentName;
    server.accounts = {ChatAccount{1, QStringLiteral("Suporte"), QStringLiteral("administrator")}};
    return server;
}

// Keeps the order and any repeated ids, so {"a", "b", "c", "b"} gives four records, two of them
// equal.
QList<ServerConfig> servers(const QStringList &ids) {
    QList<ServerConfig> list;
    for (const QString &id : ids)
        list.append(server(id));
    return list;
}

// The stored form: compact, each record's keys in their fixed order.
QString compactJson(const QList<ServerConfig> &list) {
    QList<QByteArray> records;
    // The records are joined as ready-made bytes. Passing them through QJsonObject would sort
    // their keys and lose the fixed order that the comparisons rely on.
    for (const ServerConfig &record : list)
        records.append(record.toJson());
    return QString::fromUtf8(OrderedJson::array(records));
}

// The same list as another writer might have stored it: indented, keys sorted.
QString indentedJson(const QList<ServerConfig> &list) {
    QJsonArray array;
    // Parsing into a QJsonObject is what sorts the keys, so this text differs from compactJson()
    // in both spacing and key order while holding the same data.
    for (const ServerConfig &record : list)
        array.append(QJsonDocument::fromJson(record.toJson()).object());
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
}

// Measures UTF-8 bytes, not QString length: one emoji is 2 units in a QString but 4 bytes when
// stored. A failed QVERIFY marks the test as failed but returns only from this helper, so the
// caller carries on.
void verifyEntriesFitOneChunk(const MemorySecureStore &store) {
    for (const QString &value : store.entries())
        QVERIFY(value.toUtf8().size() <= ChunkedSecureStore::maxChunkBytes);
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data fills the table for
// the slot of the same name, which then runs once per row, with init() and cleanup() around every
// run.
class StorageTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void freshMachineDefaults();
    void settingsRoundTrip_data();
    void settingsRoundTrip();
    void lastSelection_data();
    void lastSelection();

    void undecodableListReadsEmptyAndIsKeptOnNextWrite_data();
    void undecodableListReadsEmptyAndIsKeptOnNextWrite();
    void upsertServer_data();
    void upsertServer();
    void removeServerRewritesTheList_data();
    void removeServerRewritesTheList();
    void overlappingChangesAllLand();
    void largeServerListRoundTripsThroughCappedStore();
    void storeFailureReachesCaller_data();
    void storeFailureReachesCaller();

    void chunkedValueRoundTrips_data();
    void chunkedValueRoundTrips();
    void rewritesAndRemoveLeaveNoStaleChunks();
    void interruptedWriteKeepsOldOrNewValue_data();
    void interruptedWriteKeepsOldOrNewValue();
    void readsDuringARewriteSeeOldOrNewValue();
    void overlappingWritesLeaveTheLastValueWhole();
    void missingChunkIsAStoreFailure();

private:
    // Deleted with its contents when the test object goes, so the config folder it stands in for
    // must not be needed after that.
    QTemporaryDir m_configHome;
    // Shared with Storage, so tests can plant, inspect or break raw entries beneath the code they
    // exercise.
    std::shared_ptr<MemorySecureStore> m_store;
    std::shared_ptr<MemoryPreferences> m_preferences;
};

void StorageTest::initTestCase() {
    // QSettings takes its folder from here on first use; keep the real one untouched.
    QVERIFY(m_configHome.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_configHome.path()));
}

// A new pair for every row means no test sees entries, armed failures or read delays left by
// another.
void StorageTest::init() {
    m_store = std::make_shared<MemorySecureStore>();
    // Gives entries a size cap, so a long value written whole, without being split, cannot pass
    // unnoticed. The chunk size must stay within this cap, or the row that stores a value of
    // exactly one chunk would fail.
    m_store->setMaxEntryBytes(2560);
    m_preferences = std::make_shared<MemoryPreferences>();
    Storage::useBackends(m_store, m_preferences);
}

// Runs after a failed test too, so the process-wide backends do not carry over into the next one.
void StorageTest::cleanup() {
    Storage::resetBackends();
}

// Nothing has been written at this point, so the values come from the defaults in the code. An
// absent selection is nullopt and an absent server list is empty; neither is an error.
void StorageTest::freshMachineDefaults() {
    QCOMPARE(TestAwait::await(Storage::notificationsEnabled()), true);
    QCOMPARE(TestAwait::await(Storage::biometricEnabled()), false);
    QCOMPARE(TestAwait::await(Storage::textScale()), 1.0);
    QCOMPARE(TestAwait::await(Storage::getLast()), std::nullopt);
    QVERIFY(TestAwait::await(Storage::loadServers()).isEmpty());
}

void StorageTest::settingsRoundTrip_data() {
    QTest::addColumn<bool>("realFile");
    QTest::newRow("in memory") << false;
    // An INI file (Linux) keeps every value as text; the types must come back all the same.
    // Windows keeps them in the registry.
    QTest::newRow("QSettings file") << true;
}

// Every value written differs from its default in freshMachineDefaults(), so a setter that did
// nothing would show up here.
void StorageTest::settingsRoundTrip() {
    QFETCH(bool, realFile);
    // A place of its own, so that a run on a developer's machine leaves the app's alone.
    const QString application = QStringLiteral("RUV CHAT test %1").arg(QTest::currentDataTag());
    // Replaces the preferences that init() installed. m_preferences then stays empty, which is why
    // this row returns before the comparison of its entries at the end.
    if (realFile)
        Storage::useBackends(m_store, std::make_shared<SettingsPreferences>(application));
    TestAwait::await(Storage::setNotifications(false));
    TestAwait::await(Storage::setBiometric(true));
    TestAwait::await(Storage::setTextScale(1.25));
    TestAwait::await(Storage::setLast(QStringLiteral("17"), 3));

    QCOMPARE(TestAwait::await(Storage::notificationsEnabled()), false);
    QCOMPARE(TestAwait::await(Storage::biometricEnabled()), true);
    QCOMPARE(TestAwait::await(Storage::textScale()), 1.25);
    QCOMPARE(TestAwait::await(Storage::getLast()), std::pair(QStringLiteral("17"), qint64(3)));
    if (realFile) {
        // Opens the same organisation and application names directly, to find where the settings
        // ended up independently of SettingsPreferences.
        QSettings native(QStringLiteral("RUV CHAT"), application);
#ifdef Q_OS_WIN
        // Windows keeps them in the user's part of the registry.
        QCOMPARE(native.fileName(),
                 QStringLiteral("\\HKEY_CURRENT_USER\\Software\\RUV CHAT\\") + application);
        // Reads by full registry path, which checks the value names and the location without going
        // through the organisation and application lookup.
        const QSettings registry(QStringLiteral("HKEY_CURRENT_USER\\Software\\RUV CHAT\\") +
                                     application,
                                 QSettings::NativeFormat);
        QCOMPARE(registry.value(QStringLiteral("ruv_text_scale")).toDouble(), 1.25);
        QCOMPARE(registry.value(QStringLiteral("ruv_last")), QVariant(QStringLiteral("17:3")));
#else
        // For this row the path is "RUV CHAT/RUV CHAT test QSettings file.conf" inside the
        // temporary folder, which also proves that the redirection in initTestCase() took effect.
        QCOMPARE(native.fileName(),
                 m_configHome.filePath(QStringLiteral("RUV CHAT/%1.conf").arg(application)));
        QVERIFY(QFile::exists(native.fileName()));
#endif
        // Matters most on Windows, where the values sit in the user's registry and do not vanish
        // with the temporary folder.
        native.clear();
        return;
    }
    // The keys are what earlier versions stored; renaming one would drop a user's setting.
    const QVariantMap expected{{QStringLiteral("ruv_notifications_enabled"), false},
                               {QStringLiteral("ruv_biometric_enabled"), true},
                               {QStringLiteral("ruv_text_scale"), 1.25},
                               {QStringLiteral("ruv_last"), QStringLiteral("17:3")}};
    // Compares the whole map, so an extra key fails the test as well as a missing or renamed one.
    QCOMPARE(m_preferences->entries(), expected);
}

// The stored form is server id, colon, account id. Without a colon there is no selection at all,
// while an account that is empty or not a number still yields the server, with account 0.
void StorageTest::lastSelection_data() {
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("serverId");
    QTest::addColumn<qint64>("accountId");

    QTest::newRow("absent") << QVariant() << false << QString() << qint64(0);
    QTest::newRow("no colon") << QVariant(QStringLiteral("17")) << false << QString() << qint64(0);
    QTest::newRow("server and account")
        << QVariant(QStringLiteral("17:3")) << true << QStringLiteral("17") << qint64(3);
    QTest::newRow("empty account")
        << QVariant(QStringLiteral("abc:")) << true << QStringLiteral("abc") << qint64(0);
    QTest::newRow("account not a number")
        << QVariant(QStringLiteral("abc:x1")) << true << QStringLiteral("abc") << qint64(0);
    // Pieces after the second are ignored: "a:5:9" gives server "a" and account 5.
    QTest::newRow("more pieces") << QVariant(QStringLiteral("a:5:9")) << true << QStringLiteral("a")
                                 << qint64(5);
    // This is 2^53 + 1, the first whole number a double cannot hold. An account id parsed by way
    // of a double would come back as 9007199254740992.
    QTest::newRow("64-bit account") << QVariant(QStringLiteral("s:9007199254740993")) << true
                                    << QStringLiteral("s") << qint64(9007199254740993);
}

void StorageTest::lastSelection() {
    QFETCH(QVariant, stored);
    QFETCH(bool, present);
    QFETCH(QString, serverId);
    QFETCH(qint64, accountId);
    // An invalid QVariant stands for a key that was never written, so nothing is set for it.
    if (stored.isValid())
        m_preferences->setValue(QStringLiteral("ruv_last"), stored);

    const auto last = TestAwait::await(Storage::getLast());
    QCOMPARE(last.has_value(), present);
    // The optional may be dereferenced only when it holds a value, so rows without a selection
    // stop at the check above.
    if (present)
        QCOMPARE(*last, std::pair(serverId, accountId));
}

// One bad record makes the whole list unreadable, even beside a good one; here the bad one has
// agentId as text instead of a number. Empty text counts as no list, so there is nothing to keep a
// copy of.
void StorageTest::undecodableListReadsEmptyAndIsKeptOnNextWrite_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("unreadable");

    QTest::newRow("empty text") << QString() << false;
    QTest::newRow("not JSON") << QStringLiteral("[{\"id\":\"1\",") << true;
    // Cutting the first and last character off "[{...}]" leaves "{...}", which is valid JSON but
    // not an array.
    QTest::newRow("object, not array") << compactJson(servers({"1"})).mid(1).chopped(1) << true;
    QTest::newRow("element not an object") << QStringLiteral("[1]") << true;
    QTest::newRow("record without token")
        << QStringLiteral("[{\"id\":\"1\",\"url\":\"u\"}]") << true;
    QTest::newRow("one good, one bad record")
        << QStringLiteral("[%1,{\"id\":\"2\",\"url\":\"u\",\"token\":\"t\",\"agentId\":\"7\"}]")
               .arg(QString::fromUtf8(server("1").toJson()))
        << true;
}

void StorageTest::undecodableListReadsEmptyAndIsKeptOnNextWrite() {
    QFETCH(QString, stored);
    QFETCH(bool, unreadable);
    m_store->setEntry(serversKey, stored);

    QVERIFY(TestAwait::await(Storage::loadServers()).isEmpty());
    // Reading must not change the store. Both the original text and the absence of a copy are
    // checked before any write happens.
    QCOMPARE(m_store->entries(), (QMap<QString, QString>{{serversKey, stored}}));

    TestAwait::await(Storage::upsertServer(server("new")));
    QCOMPARE(TestAwait::await(Storage::loadServers()), servers({"new"}));
    // The fallback text tells a missing copy from an empty one, since value() without it would
    // return an empty string for both.
    QCOMPARE(m_store->entries().value(unreadableKey, QStringLiteral("<none>")),
             unreadable ? stored : QStringLiteral("<none>"));
}

void StorageTest::upsertServer_data() {
    QTest::addColumn<ServerConfig>("record");
    QTest::addColumn<QList<ServerConfig>>("expected");

    const ServerConfig renamed = server(QStringLiteral("b"), QStringLiteral("Bia"));
    // The changed record stays second. Its position matters because the test compares lists and
    // stored text in order.
    QTest::newRow("known id: replaced in place")
        << renamed << QList<ServerConfig>{server("a"), renamed, server("c")};
    QTest::newRow("new id: appended") << server("d") << servers({"a", "b", "c", "d"});
}

void StorageTest::upsertServer() {
    QFETCH(ServerConfig, record);
    QFETCH(QList<ServerConfig>, expected);
    TestAwait::await(Storage::saveServers(servers({"a", "b", "c"})));

    TestAwait::await(Storage::upsertServer(record));
    QCOMPARE(TestAwait::await(Storage::loadServers()), expected);
    // Checks the stored text too, so a change in key order or spacing is noticed even when the
    // list still decodes to the same records.
    QCOMPARE(m_store->entries().value(serversKey), compactJson(expected));
}

void StorageTest::removeServerRewritesTheList_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QStringList>("expected");

    // "b" occurs twice in the planted list and both go, leaving a and c. An unknown id removes
    // nothing and leaves the repeated "b" alone, yet the list is still written back.
    QTest::newRow("every record with the id") << "b" << QStringList{"a", "c"};
    QTest::newRow("unknown id") << "zz" << QStringList{"a", "b", "c", "b"};
}

void StorageTest::removeServerRewritesTheList() {
    QFETCH(QString, id);
    QFETCH(QStringList, expected);
    // Planted straight into the store because Storage itself would write the compact form, and the
    // comparison below could then not tell a rewrite from no write.
    m_store->setEntry(serversKey, indentedJson(servers({"a", "b", "c", "b"})));

    TestAwait::await(Storage::removeServer(id));
    // Compact text where indented text was proves the list was written back.
    QCOMPARE(m_store->entries().value(serversKey), compactJson(servers(expected)));
}

// Starting from a and x, adding b, dropping x and renaming a must give the renamed a, then b. If
// changes were not queued one after another, the last to write would restore its older copy of the
// list and undo the rest.
void StorageTest::overlappingChangesAllLand() {
    TestAwait::await(Storage::saveServers(servers({"a", "x"})));
    const ServerConfig renamed = server(QStringLiteral("a"), QStringLiteral("Alice"));

    // Started together, each reads the list while the others are still in flight.
    auto append = Storage::upsertServer(server("b"));
    auto drop = Storage::removeServer(QStringLiteral("x"));
    auto replace = Storage::upsertServer(renamed);
    // All three are started before the first is awaited; awaiting each one as it starts would
    // remove the overlap under test.
    TestAwait::await(std::move(append));
    TestAwait::await(std::move(drop));
    TestAwait::await(std::move(replace));

    QCOMPARE(TestAwait::await(Storage::loadServers()), (QList<ServerConfig>{renamed, server("b")}));
}

void StorageTest::largeServerListRoundTripsThroughCappedStore() {
    QList<ServerConfig> list;
    // Grows the list until its stored form reaches 65536 bytes of UTF-8. The names mix 1- to
    // 4-byte characters, so a cut between chunks may fall inside one.
    while (compactJson(list).toUtf8().size() < 64 * 1024)
        list.append(server(QString::number(list.size()), QStringLiteral("João Ação ✓ 😀")));

    TestAwait::await(Storage::saveServers(list));
    QCOMPARE(TestAwait::await(Storage::loadServers()), list);
    verifyEntriesFitOneChunk(*m_store);
}

void StorageTest::storeFailureReachesCaller_data() {
    QTest::addColumn<StorageAction>("action");
    QTest::addColumn<int>("secureOperationsBeforeFailing"); // -1: the preferences fail instead

    // Wrapped in a coroutine because loadServers() yields a list while StorageAction must yield
    // nothing. The lambda captures nothing, so the coroutine does not depend on how long the
    // lambda object lives.
    const StorageAction load = []() -> QCoro::Task<> { co_await Storage::loadServers(); };
    const StorageAction upsert = [] { return Storage::upsertServer(server("n")); };
    const StorageAction remove = [] { return Storage::removeServer(QStringLiteral("a")); };
    // Through the chunked store a change is: read the list; read what the write replaces;
    // write.
    QTest::newRow("loadServers, read fails") << load << 0;
    QTest::newRow("upsertServer, read fails") << upsert << 0;
    // With two operations allowed, both reads succeed and the third operation, the first write,
    // fails.
    QTest::newRow("upsertServer, write fails") << upsert << 2;
    QTest::newRow("removeServer, write fails") << remove << 2;
    QTest::newRow("getLast") << StorageAction([]() -> QCoro::Task<> {
        co_await Storage::getLast();
    }) << -1;
    QTest::newRow("notificationsEnabled")
        << StorageAction([]() -> QCoro::Task<> { co_await Storage::notificationsEnabled(); }) << -1;
    QTest::newRow("setTextScale") << StorageAction([] { return Storage::setTextScale(2); }) << -1;
}

// The list is saved before any failure is armed, so the countdown covers just the action. Besides
// the exception, the test demands that the secure entries are exactly as they were.
void StorageTest::storeFailureReachesCaller() {
    QFETCH(StorageAction, action);
    QFETCH(int, secureOperationsBeforeFailing);
    TestAwait::await(Storage::saveServers(servers({"a"})));
    const auto before = m_store->entries();

    if (secureOperationsBeforeFailing >= 0)
        m_store->failAfter(secureOperationsBeforeFailing);
    else
        m_preferences->setFailing(true);
    QVERIFY_THROWS_EXCEPTION(StorageError, TestAwait::await(action()));
    QCOMPARE(m_store->entries(), before);
}

// The limit is inclusive: a value of exactly maxChunkBytes is one plain entry, and one byte more
// is split. ASCII letters make the character count equal the byte count here.
void StorageTest::chunkedValueRoundTrips_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("storedAsIs");

    const qsizetype limit = ChunkedSecureStore::maxChunkBytes;
    QTest::newRow("short") << QStringLiteral("[]") << true;
    QTest::newRow("at the limit") << QString(limit, u'a') << true;
    QTest::newRow("one byte over") << QString(limit + 1, u'a') << false;
    QTest::newRow("64 KB of multi-byte text") << multiByteText(64 * 1024) << false;
    // Stored as it is, this text would be taken for a manifest on the next read, so it has to be
    // split despite its length.
    QTest::newRow("short, but looks like a manifest") << QStringLiteral("#ruv-chunks:7:2") << false;
}

void StorageTest::chunkedValueRoundTrips() {
    QFETCH(QString, value);
    QFETCH(bool, storedAsIs);
    ChunkedSecureStore store(m_store);

    TestAwait::await(store.write(QStringLiteral("k"), value));
    QCOMPARE(TestAwait::await(store.read(QStringLiteral("k"))), value);
    // Both checks work in both directions: a plain value is the sole entry under its own key,
    // while a split one leaves something else there and adds further entries.
    QCOMPARE(m_store->entries().value(QStringLiteral("k")) == value, storedAsIs);
    QCOMPARE(m_store->entries().size() == 1, storedAsIs);
    verifyEntriesFitOneChunk(*m_store);
}

// The sizes go down, up and down again, and cross between split and plain storage, so chunks of an
// earlier value would show as surplus entries.
void StorageTest::rewritesAndRemoveLeaveNoStaleChunks() {
    ChunkedSecureStore store(m_store);
    const QString key = QStringLiteral("k");
    for (const qsizetype bytes : {64 * 1024, 5000, 100, 64 * 1024, 2001}) {
        const QString value = multiByteText(bytes);
        TestAwait::await(store.write(key, value));
        QCOMPARE(TestAwait::await(store.read(key)), value);

        // As many entries as a store that only ever saw this value.
        auto fresh = std::make_shared<MemorySecureStore>();
        TestAwait::await(ChunkedSecureStore(fresh).write(key, value));
        QCOMPARE(m_store->entries().size(), fresh->entries().size());
    }
    TestAwait::await(store.remove(key));
    QVERIFY(m_store->entries().isEmpty());
    // Removing a key that is already gone must succeed without an exception.
    TestAwait::await(store.remove(key));
}

void StorageTest::interruptedWriteKeepsOldOrNewValue_data() {
    QTest::addColumn<QString>("oldValue");
    QTest::addColumn<QString>("newValue");

    QTest::newRow("many chunks to few") << multiByteText(16 * 1024) << multiByteText(5000);
    QTest::newRow("as is to chunks") << QStringLiteral("old") << multiByteText(5000);
    QTest::newRow("chunks to as is") << multiByteText(5000) << QStringLiteral("new");
}

// With completed = 0 the first store operation of the rewrite fails, with 1 the second, and so on.
// The loop ends at the first count that lets the rewrite finish, so it adapts to however many
// operations a write takes.
void StorageTest::interruptedWriteKeepsOldOrNewValue() {
    QFETCH(QString, oldValue);
    QFETCH(QString, newValue);
    const QString key = QStringLiteral("k");

    // Interrupt the write after each of its store operations in turn.
    for (int completed = 0;; ++completed) {
        // A new store for each round, so the half-done rewrite of one round is not the starting
        // point of the next.
        auto inner = std::make_shared<MemorySecureStore>();
        ChunkedSecureStore store(inner);
        TestAwait::await(store.write(key, oldValue));
        inner->failAfter(completed);
        bool interrupted = false;
        try {
            TestAwait::await(store.write(key, newValue));
        } catch (const StorageError &) {
            interrupted = true;
        }
        // The read below has to judge what the interrupted write left behind, not run into the
        // same induced failure.
        inner->stopFailing();

        const std::optional<QString> value = TestAwait::await(store.read(key));
        // A missing value fails as well, since an empty optional equals neither text. The message
        // gives the number of operations completed before the interruption.
        QVERIFY2(value == oldValue || value == newValue, qPrintable(QString::number(completed)));
        if (!interrupted) {
            QCOMPARE(value, newValue);
            break;
        }
    }
}

// The old value takes more chunks than the new one, so the writer has old chunks to remove while a
// reader may still be collecting them.
void StorageTest::readsDuringARewriteSeeOldOrNewValue() {
    ChunkedSecureStore store(m_store);
    const QString key = QStringLiteral("k");
    const QString oldValue = multiByteText(16 * 1024);
    const QString newValue = multiByteText(5000);
    TestAwait::await(store.write(key, oldValue));
    m_store->setReadTurns(3); // a reader falling behind the writer's removal of old chunks

    auto rewrite = store.write(key, newValue);
    // Awaiting a read also gives the rewrite its chance to move on, so reads land at different
    // stages of it until it is done.
    while (!rewrite.isReady()) {
        const std::optional<QString> value = TestAwait::await(store.read(key));
        QVERIFY(value == oldValue || value == newValue);
    }
    // The task is ready by now; awaiting it brings out any exception it ended with.
    TestAwait::await(std::move(rewrite));
}

// The write started last must win. The letters differ, so a mix of chunks from both values could
// not equal either, and the first value is longer, so its leftover chunks would matter.
void StorageTest::overlappingWritesLeaveTheLastValueWhole() {
    ChunkedSecureStore store(m_store);
    const QString key = QStringLiteral("k");
    const QString longer = QString(9000, u'a');
    const QString shorter = QString(5000, u'b');

    auto first = store.write(key, longer);
    auto second = store.write(key, shorter);
    TestAwait::await(std::move(first));
    TestAwait::await(std::move(second));
    QCOMPARE(TestAwait::await(store.read(key)), shorter);
}

void StorageTest::missingChunkIsAStoreFailure() {
    ChunkedSecureStore store(m_store);
    TestAwait::await(store.write(QStringLiteral("k"), multiByteText(5000)));
    // The map is sorted and chunk keys extend the main key, so the last key is a chunk and the
    // manifest under "k" stays in place.
    TestAwait::await(m_store->remove(m_store->entries().lastKey()));

    // A value with a gap must be reported as a failure. Returning nullopt would look like a key
    // never written, and shortened text like a real value.
    QVERIFY_THROWS_EXCEPTION(StorageError, TestAwait::await(store.read(QStringLiteral("k"))));
}

// Runs with a QCoreApplication, which gives the coroutines an event loop without needing a
// display.
QTEST_GUILESS_MAIN(StorageTest)
#include "tst_storage.moc"
