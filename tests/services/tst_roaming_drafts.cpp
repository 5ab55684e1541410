/*
 * Checks that draft files move from one folder tree to another without replacing what the
 * destination already has. One test runs the move on two temporary folders filled by hand; the
 * other saves a draft through the store, shifts the store's folder to the roaming place and
 * expects the store to find the draft again after the move. That second test has to turn on the
 * test mode of the standard paths before it asks for any path, or it would work on the user's real
 * data.
 */
#include "services/draft_store.h"
#include "services/roaming_drafts.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The parent folders are made first, since QFile creates a file but not the folders above it. A
// short write counts as a failure.
bool write(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A missing file reads as empty, so a match with non-empty text also proves that the file is
// there.
QByteArray read(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Drafts an older version kept in the roaming profile come to this machine's local data once,
// without overwriting one written there since.
class TestRoamingDrafts : public QObject {
    Q_OBJECT

private slots:
    void draftsMoveOnceAndTheNewerStays();
    void theStoreReadsRoamingDraftsOnceMoved();
};

void TestRoamingDrafts::draftsMoveOnceAndTheNewerStays() {
    QTemporaryDir roaming;
    QTemporaryDir local;
    const QString from = roaming.filePath(QStringLiteral("drafts"));
    const QString to = local.filePath(QStringLiteral("drafts"));
    QVERIFY(write(from + QStringLiteral("/a1/1-10.txt"), "antigo"));
    QVERIFY(write(from + QStringLiteral("/a1/1-11.txt"), "velho"));
    QVERIFY(write(from + QStringLiteral("/b2/2-20.txt"), "outro servidor"));
    QVERIFY(write(to + QStringLiteral("/a1/1-11.txt"), "novo"));

    RoamingDrafts::move(from, to);
    QCOMPARE(read(to + QStringLiteral("/a1/1-10.txt")), QByteArray("antigo"));
    QCOMPARE(read(to + QStringLiteral("/a1/1-11.txt")), QByteArray("novo"));
    QCOMPARE(read(to + QStringLiteral("/b2/2-20.txt")), QByteArray("outro servidor"));
    // The source goes as a whole, including the "velho" copy that lost to the one already in
    // place.
    QVERIFY(!QDir(from).exists());
#ifndef Q_OS_WIN
    QCOMPARE(QFile::permissions(to + QStringLiteral("/b2")) &
                 (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::ExeOther),
             QFileDevice::Permissions());
#endif

    // Again, with nothing left to move, nothing changes.
    RoamingDrafts::move(from, to);
    QCOMPARE(read(to + QStringLiteral("/a1/1-10.txt")), QByteArray("antigo"));
}

// Through the store as the app reads it: the draft of the roaming profile is the one a chat
// finds, from the local app data. Only Windows has the two.
void TestRoamingDrafts::theStoreReadsRoamingDraftsOnceMoved() {
    QStandardPaths::setTestModeEnabled(true);
    const QString roaming = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString local = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (QDir(roaming) == QDir(local))
        QSKIP("Roaming and local app data are one folder on this system.");
    QCOMPARE(QDir(DraftStore::folder()), QDir(QDir(local).filePath(QStringLiteral("drafts"))));
    const DraftStore::Key key{QStringLiteral("servidor-1"), 1, 42};
    const DraftStore::Draft draft{QStringLiteral("nota de ontem"), true, {}};
    QVERIFY(DraftStore::save(key, draft));
    const QString roamingDrafts = QDir(roaming).filePath(QStringLiteral("drafts"));
    // A folder left by an earlier run would make the rename below fail, and so would a missing
    // parent.
    QDir(roamingDrafts).removeRecursively();
    QVERIFY(QDir().mkpath(roaming));
    QVERIFY(QDir().rename(DraftStore::folder(), roamingDrafts));
    // With its folder gone the store gives an empty draft, so the later match can only come from
    // the move.
    QCOMPARE(DraftStore::load(key), DraftStore::Draft());

    RoamingDrafts::moveToLocal();
    QCOMPARE(DraftStore::load(key), draft);
    QVERIFY(!QDir(roamingDrafts).exists());
    QDir(DraftStore::folder()).removeRecursively();
}

QTEST_GUILESS_MAIN(TestRoamingDrafts)
#include "tst_roaming_drafts.moc"
