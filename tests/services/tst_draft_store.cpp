#include "services/draft_store.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The files drafts are kept in, as earlier versions left them and as this one writes them.
class DraftStoreTest : public QObject {
    Q_OBJECT

private slots:
    void init();

    void readsWhatEachVersionWrote_data();
    void readsWhatEachVersionWrote();
    void aNoteRoundTripsAndReplacesTheFirstVersionsFile();

private:
    // Where the first version kept the plain text of a draft.
    QString firstVersionPath() const;

    std::unique_ptr<QTemporaryDir> m_folder;
    const DraftStore::Key m_key{QStringLiteral("srv-1"), 3, 42};
};

void DraftStoreTest::init() {
    m_folder = std::make_unique<QTemporaryDir>();
    DraftStore::setFolder(m_folder->path());
}

QString DraftStoreTest::firstVersionPath() const {
    const QByteArray hash =
        QCryptographicHash::hash(m_key.serverId.toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(32);
    return QDir(m_folder->filePath(QString::fromLatin1(hash))).filePath(QStringLiteral("3-42.txt"));
}

void DraftStoreTest::readsWhatEachVersionWrote_data() {
    QTest::addColumn<QByteArray>("firstVersion"); // the plain text file; empty: none
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("note");
    // Text that happens to look like today's format is still the agent's text.
    QTest::newRow("plain text, a reply") << QByteArray("Bom dia!\nSegue o código")
                                         << QStringLiteral("Bom dia!\nSegue o código") << false;
    QTest::newRow("plain text shaped like JSON")
        << QByteArray(R"({"version":2,"mode":"note","text":"x"})")
        << QStringLiteral(R"({"version":2,"mode":"note","text":"x"})") << false;
    QTest::newRow("nothing stored") << QByteArray() << QString() << false;
}

void DraftStoreTest::readsWhatEachVersionWrote() {
    QFETCH(QByteArray, firstVersion);
    QFETCH(QString, text);
    QFETCH(bool, note);
    if (!firstVersion.isEmpty()) {
        QVERIFY(QDir().mkpath(QFileInfo(firstVersionPath()).path()));
        QFile file(firstVersionPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(firstVersion);
    }
    const DraftStore::Draft draft = DraftStore::load(m_key);
    QCOMPARE(draft.text, text);
    QCOMPARE(draft.note, note);
}

// A note comes back a note; once written in today's format, the old file of the same
// conversation is gone, and an emptied draft leaves no file at all.
void DraftStoreTest::aNoteRoundTripsAndReplacesTheFirstVersionsFile() {
    QVERIFY(QDir().mkpath(QFileInfo(firstVersionPath()).path()));
    QFile old(firstVersionPath());
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("texto antigo");
    old.close();

    const DraftStore::Draft note{QStringLiteral("Cliente VIP, não cobrar frete"), true, {}};
    QVERIFY(DraftStore::save(m_key, note));
    QCOMPARE(DraftStore::load(m_key), note);
    QVERIFY(!QFile::exists(firstVersionPath()));
    const DraftStore::Draft reply{QStringLiteral("Olá"), false, {}};
    QVERIFY(DraftStore::save(m_key, reply));
    QCOMPARE(DraftStore::load(m_key), reply);
    // Files staged with no text yet are a draft too.
    const DraftStore::Draft staged{QString(), false, {QStringLiteral("/tmp/nota fiscal.pdf")}};
    QVERIFY(DraftStore::save(m_key, staged));
    QCOMPARE(DraftStore::load(m_key), staged);

    QVERIFY(DraftStore::save(m_key, {}));
    QCOMPARE(DraftStore::load(m_key), DraftStore::Draft());
    QCOMPARE(QDir(QFileInfo(firstVersionPath()).path()).entryList(QDir::Files), QStringList());
}

QTEST_MAIN(DraftStoreTest)
#include "tst_draft_store.moc"
