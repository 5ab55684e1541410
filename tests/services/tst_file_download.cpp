#include "platform/download_marker.h"
#include "services/download_name.h"
#include "services/file_download.h"
#include "standin_media.h"
#include "standin_server.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Lets a table column hold a RouteOverride, which QTest stores in a QVariant.
Q_DECLARE_METATYPE(RouteOverride)

namespace {

// Keeps what it was asked to mark.
class RecordingMarker : public DownloadMarker {
public:
    // One call to the marker; executable is the file's state at the time of that call, not later.
    struct Mark {
        QString path;
        QUrl source;
        QUrl referrer;
        bool executable = false;
    };
    // Kept in call order, which the last test relies on when it compares by index.
    QList<Mark> marks;

    // Reads the permissions from disk during the call, so the recorded value shows whether the
    // execute bits were already gone when the file was marked.
    bool mark(const QString &path, const QUrl &source, const QUrl &referrer) override {
        // Any one of the four execute bits is enough to make this true.
        const bool executable =
            QFile::permissions(path) & (QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                        QFileDevice::ExeOther | QFileDevice::ExeUser);
        marks.append({path, source, referrer, executable});
        return true;
    }
};

} // namespace

class TestFileDownload : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_server.listen()); }
    // QTest runs this before each row as well, so the 404 set for contrato.pdf does not reach
    // later downloads of the same file.
    void init() { m_server.clearOverrides(); }

    void namesAreMadeHarmless_data();
    void namesAreMadeHarmless();
    void numberedNamesKeepTheExtension_data();
    void numberedNamesKeepTheExtension();
    void aDownloadNeverReplacesAFile();
    void aFailedDownloadLeavesNothing_data();
    void aFailedDownloadLeavesNothing();
    void aSavedFileIsMarkedAndCannotRun();

private:
    QUrl media(const QString &name) const {
        return QUrl(m_server.baseUrl() + QStringLiteral("/media/") + name);
    }
    // Waits for the outcome of a download.
    static FileDownload::Outcome outcomeOf(FileDownload *download) {
        // The spy is connected after the download was started, so finished has to come later, from
        // the event loop; an emission during the starting call would be missed.
        QSignalSpy finished(download, &FileDownload::finished);
        // Ten seconds without the signal count as Cancelled, which does not match where Saved or
        // Failed is expected.
        if (!finished.wait(10'000))
            return FileDownload::Outcome::Cancelled;
        return finished.first().first().value<FileDownload::Outcome>();
    }
    // Hidden files are listed too, so a leftover whose name starts with a dot would show. Sorting
    // by name allows comparison with a fixed list.
    static QStringList filesIn(const QString &folder) {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    StandinServer m_server;
    QNetworkAccessManager m_network;
};

// A server's name for a file may not climb folders, hide the file, name a device or carry what
// Windows refuses in a name.
void TestFileDownload::namesAreMadeHarmless_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("safe");
    QTest::newRow("plain") << "nota fiscal.pdf"
                           << "nota fiscal.pdf";
    QTest::newRow("accents") << "relatório março.xlsx"
                             << "relatório março.xlsx";
    // The last path part is .bashrc, and its leading dot goes too.
    QTest::newRow("climbing") << "../../.bashrc"
                              << "bashrc";
    // A backslash separates folders on every platform, not just on Windows.
    QTest::newRow("windows path") << "C:\\Windows\\system.ini"
                                  << "system.ini";
    // Seven refused characters become seven underscores, one for one.
    QTest::newRow("reserved characters") << "a<b>c:d\"e|f?g*h.txt"
                                         << "a_b_c_d_e_f_g_h.txt";
    // Newline and tab become underscores, but U+202E, which reverses the text shown after it, is
    // dropped: with it, gpj.exe would be displayed as exe.jpg.
    QTest::newRow("control characters") << QStringLiteral("a\nb\tc\u202Egpj.exe") << "a_b_cgpj.exe";
    QTest::newRow("trailing dots and blanks") << "leia-me.txt. . "
                                              << "leia-me.txt";
    // Windows reserves the name even with an extension, so the underscore goes in front.
    QTest::newRow("device name") << "CON.txt"
                                 << "_CON.txt";
    QTest::newRow("device name, other case") << "lpt1"
                                             << "_lpt1";
    // Stripping the dots leaves an empty name, which gets the same fallback as an empty input.
    QTest::newRow("nothing left") << "..."
                                  << "arquivo";
    QTest::newRow("empty") << ""
                           << "arquivo";
    // The 204 characters are cut to 120: the stem shrinks to 116 and the four of .pdf stay.
    QTest::newRow("too long") << QString(200, u'x') + ".pdf" << QString(116, u'x') + ".pdf";
}

void TestFileDownload::namesAreMadeHarmless() {
    QFETCH(QString, name);
    QTEST(DownloadName::safe(name), "safe");
}

void TestFileDownload::numberedNamesKeepTheExtension_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("numbered");
    // Zero means the name is still free and stays as it is.
    QTest::newRow("first") << "nota.pdf" << 0 << "nota.pdf";
    QTest::newRow("second") << "nota.pdf" << 1 << "nota (1).pdf";
    // The number goes before the last dot; the one in v1.2 belongs to the stem.
    QTest::newRow("dots inside") << "v1.2 final.pdf" << 2 << "v1.2 final (2).pdf";
    QTest::newRow("no extension") << "LEIAME" << 1 << "LEIAME (1)";
    // What follows the last dot contains a blank, so it is no extension and the number goes at the
    // end.
    QTest::newRow("not an extension") << "fim. de semana" << 1 << "fim. de semana (1)";
}

void TestFileDownload::numberedNamesKeepTheExtension() {
    QFETCH(QString, name);
    QFETCH(int, n);
    QTEST(DownloadName::numbered(name, n), "numbered");
}

// Into a folder, a file takes the first free name; at a chosen path it replaces what the agent
// agreed to replace. The bytes are the server's.
void TestFileDownload::aDownloadNeverReplacesAFile() {
    QTemporaryDir folder;
    const QByteArray served = StandinMedia::bytes(QStringLiteral("contrato.pdf"));
    QFile kept(folder.filePath(QStringLiteral("contrato.pdf")));
    QVERIFY(kept.open(QIODevice::WriteOnly));
    kept.write("do agente");
    kept.close();

    // The first pass finds contrato.pdf taken, the second also finds the (1) left by the first.
    for (const QString &expected :
         {QStringLiteral("contrato (1).pdf"), QStringLiteral("contrato (2).pdf")}) {
        auto *download = FileDownload::intoFolder(&m_network, media(QStringLiteral("contrato.pdf")),
                                                  folder.path(), QStringLiteral("contrato.pdf"));
        QSignalSpy progressed(download, &FileDownload::progressed);
        QCOMPARE(outcomeOf(download), FileDownload::Outcome::Saved);
        QCOMPARE(download->savedPath(), folder.filePath(expected));
        QVERIFY(!progressed.isEmpty());
        QFile saved(download->savedPath());
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), served);
        delete download;
    }
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("do agente"));
    kept.close(); // Windows replaces no file that is open

    auto *chosen =
        FileDownload::toPath(&m_network, media(QStringLiteral("contrato.pdf")), kept.fileName());
    QCOMPARE(outcomeOf(chosen), FileDownload::Outcome::Saved);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), served);
    delete chosen;
    // Three names exactly: the replacement added no numbered copy and no partial file stayed
    // behind, hidden ones included.
    QCOMPARE(filesIn(folder.path()),
             QStringList({"contrato (1).pdf", "contrato (2).pdf", "contrato.pdf"}));
}

void TestFileDownload::aFailedDownloadLeavesNothing_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<RouteOverride>("answer");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("failure");
    RouteOverride normal;
    RouteOverride gone;
    gone.status = 404;
    gone.body = "{}";
    RouteOverride broken;
    broken.drop = true;
    // The answer takes far longer than the 200 ms after which the test cancels, so the cancel
    // comes while the download is still waiting.
    RouteOverride slow;
    slow.delayMs = 5000;
    QTest::newRow("not on the server")
        << "/media/contrato.pdf" << gone << false << "O arquivo não está mais no servidor.";
    QTest::newRow("connection dropped") << "/media/contrato.pdf" << broken << false
                                        << "Não foi possível baixar o arquivo. Tente de novo.";
    QTest::newRow("cancelled") << "/media/contrato.pdf" << slow << true << QString();
    // A local file address has to fail instead of being copied; its answer column is not used.
    QTest::newRow("not a web address")
        << "file:///etc/passwd" << normal << false << "Este arquivo não tem um endereço válido.";
}

void TestFileDownload::aFailedDownloadLeavesNothing() {
    QFETCH(QString, address);
    QFETCH(RouteOverride, answer);
    QFETCH(bool, cancel);
    const QUrl url = address.startsWith(u'/') ? QUrl(m_server.baseUrl() + address) : QUrl(address);
    if (address.startsWith(u'/'))
        m_server.overrideRoute("GET", address, answer);
    QTemporaryDir folder;
    auto marker = std::make_shared<RecordingMarker>();
    auto *download = FileDownload::intoFolder(&m_network, url, folder.path(),
                                              QStringLiteral("contrato.pdf"), {url, marker});
    // With the download as context object, the timer does nothing if the download is deleted
    // first.
    if (cancel)
        QTimer::singleShot(200, download, &FileDownload::cancel);
    QCOMPARE(outcomeOf(download),
             cancel ? FileDownload::Outcome::Cancelled : FileDownload::Outcome::Failed);
    QTEST(download->failure(), "failure");
    QVERIFY(download->savedPath().isEmpty());
    QCOMPARE(filesIn(folder.path()), QStringList());
    QVERIFY(marker->marks.isEmpty());
    delete download;
}

// Every saved file, in a folder or at a chosen path, is marked with its address and the chat
// server that offered it, and carries no execute permission, even over a file that had one.
void TestFileDownload::aSavedFileIsMarkedAndCannotRun() {
    QTemporaryDir folder;
    const QUrl url = media(QStringLiteral("contrato.pdf"));
    const QUrl server(QStringLiteral("https://chat.example.com.br"));
    auto marker = std::make_shared<RecordingMarker>();

    // The saved name comes from the argument, not from the address, and the double extension is
    // kept as given.
    auto *intoFolder = FileDownload::intoFolder(&m_network, url, folder.path(),
                                                QStringLiteral("boleto.pdf.exe"), {server, marker});
    QCOMPARE(outcomeOf(intoFolder), FileDownload::Outcome::Saved);
    QCOMPARE(intoFolder->savedPath(), folder.filePath(QStringLiteral("boleto.pdf.exe")));

    const QString chosen = folder.filePath(QStringLiteral("instalar.sh"));
    QFile old(chosen);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.close();
    // The file to be replaced starts out executable, so the check below fails if the new one
    // inherits its permissions.
    QVERIFY(QFile::setPermissions(chosen, QFile::permissions(chosen) | QFileDevice::ExeOwner |
                                              QFileDevice::ExeUser | QFileDevice::ExeOther));
    auto *toPath = FileDownload::toPath(&m_network, url, chosen, {server, marker});
    QCOMPARE(outcomeOf(toPath), FileDownload::Outcome::Saved);

    QCOMPARE(marker->marks.size(), 2);
    QCOMPARE(marker->marks.at(0).path, intoFolder->savedPath());
    QCOMPARE(marker->marks.at(1).path, chosen);
    for (const RecordingMarker::Mark &mark : std::as_const(marker->marks)) {
        QCOMPARE(mark.source, url);
        QCOMPARE(mark.referrer, server);
#ifndef Q_OS_WIN
        QVERIFY2(!mark.executable, qPrintable(mark.path));
#endif
    }
    delete intoFolder;
    delete toPath;
}

QTEST_GUILESS_MAIN(TestFileDownload)
#include "tst_file_download.moc"
