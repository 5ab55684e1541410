/*
 * Feeds file names to UntrustedFile and checks the name it gives back, whether that name counts as
 * one that runs, and whether a path on disk may be opened. The table tests pair a slot ending in
 * _data, which fills the rows, with the slot Qt Test calls once for each row. Cleaned and
 * shortened names are also created in a temporary folder, so one the file system refuses fails the
 * test. The last test turns on permission bits instead of names.
 */
#include "services/download_name.h"
#include "services/untrusted_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBoundaryFinder>

// What a customer's file is called on screen and on disk, and whether the app would ever hand
// it to the system to open.
class TestUntrustedFile : public QObject {
    Q_OBJECT

private slots:
    void namesShownSavedAndOpened_data();
    void namesShownSavedAndOpened();
    void everyTypeThatRunsIsOnlySaved_data();
    void everyTypeThatRunsIsOnlySaved();
    void longNamesAreCutOnWholeCharacters_data();
    void longNamesAreCutOnWholeCharacters();
    void aSavedFileThatCouldRunIsNeverOpened();
};

// A row holds the raw name, the name expected back and whether it runs; the last, inverted, is
// also the answer expected of mayOpen().
void TestUntrustedFile::namesShownSavedAndOpened_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<bool>("runs");
    QTest::newRow("invoice") << "boleto.pdf"
                             << "boleto.pdf" << false;
    QTest::newRow("program as an invoice") << "boleto.pdf.exe"
                                           << "boleto.pdf.exe" << true;
    QTest::newRow("screen saver") << "comprovante.scr"
                                  << "comprovante.scr" << true;
    QTest::newRow("batch file") << "nota_fiscal.bat"
                                << "nota_fiscal.bat" << true;
    QTest::newRow("script") << "pedido.js"
                            << "pedido.js" << true;
    QTest::newRow("html application") << "segunda-via.hta"
                                      << "segunda-via.hta" << true;
    QTest::newRow("shortcut as a photo") << "foto.jpg.lnk"
                                         << "foto.jpg.lnk" << true;
    QTest::newRow("upper case") << "BOLETO.PDF.EXE"
                                << "BOLETO.PDF.EXE" << true;
    // The blanks and dots at the end have to go before the extension is judged, or the name would
    // seem to end in no known type while Windows writes setup.exe.
    QTest::newRow("trailing dots Windows drops") << "setup.exe. . "
                                                 << "setup.exe" << true;
    // Shown as "faturaexe.pdf" with the override in place.
    QTest::newRow("right-to-left override")
        << QStringLiteral("fatura\u202Efdp.exe") << "faturafdp.exe" << true;
    QTest::newRow("isolates and marks")
        << QStringLiteral("nota\u2067\u200Ffiscal\u2069.pdf.exe") << "notafiscal.pdf.exe" << true;
    QTest::newRow("invisible space before the extension")
        << QStringLiteral("foto.jpg\u200B.scr") << "foto.jpg.scr" << true;
    // What follows the last dot decides, so "exe" as the stem is harmless here.
    QTest::newRow("extension in the middle only") << "exe.pdf"
                                                  << "exe.pdf" << false;
    QTest::newRow("no extension") << "LEIAME"
                                  << "LEIAME" << false;
    QTest::newRow("Linux launcher") << "boleto.desktop"
                                    << "boleto.desktop" << true;
    QTest::newRow("shell script") << "instalar.sh"
                                  << "instalar.sh" << true;
    // Windows reserves COM and LPT with superscript digits as well. The underscore in front makes
    // it an ordinary name, and the row expects it on every system.
    QTest::newRow("device with superscript one") << "COM¹.pdf"
                                                 << "_COM¹.pdf" << false;
    QTest::newRow("device with superscript two") << "lpt².txt"
                                                 << "_lpt².txt" << false;
    QTest::newRow("console input") << "CONIN$"
                                   << "_CONIN$" << false;
    QTest::newRow("console output") << "conout$.log"
                                    << "_conout$.log" << false;
    // The blank before the dot is ignored when matching the device, yet kept in the result.
    QTest::newRow("device before a blank") << "nul .txt"
                                           << "_nul .txt" << false;
    QTest::newRow("device name inside a word") << "console.txt"
                                               << "console.txt" << false;
    // 3 + 200 + 5 characters make 208, over the limit of 120. Cutting the stem leaves CON and
    // blanks, and the blanks go, so the device check has to hold for the shortened name and not
    // just for the raw one.
    QTest::newRow("device name left by shortening")
        << QStringLiteral("CON") + QString(200, u' ') + QStringLiteral("x.pdf") << "_CON.pdf"
        << false;
    // The joiner U+200D is invisible too, but unlike U+200B above it stays: without it the family
    // falls apart into three separate emoji.
    QTest::newRow("emoji family stays whole")
        << QStringLiteral("fam\u00EDlia \U0001F468\u200D\U0001F469\u200D\U0001F467.png")
        << QStringLiteral("fam\u00EDlia \U0001F468\u200D\U0001F469\u200D\U0001F467.png") << false;
}

void TestUntrustedFile::namesShownSavedAndOpened() {
    QFETCH(QString, name);
    QFETCH(QString, saved);
    QFETCH(bool, runs);
    const UntrustedFile file(name);
    QCOMPARE(file.name(), saved);
    QCOMPARE(file.runs(), runs);

    QTemporaryDir folder;
    const QString path = folder.filePath(file.name());
    QFile written(path);
    QVERIFY2(written.open(QIODevice::WriteOnly), qPrintable(path));
    written.close();
    // The file was just created without execute permission, so the answer here rests on the name.
    QCOMPARE(UntrustedFile::mayOpen(path), !runs);
}

// Each type Windows runs or hands to the shell, in any case and behind another extension.
void TestUntrustedFile::everyTypeThatRunsIsOnlySaved_data() {
    QTest::addColumn<QString>("extension");
    const char *running[] = {"exe",     "com", "scr", "pif",  "bat",         "cmd",          "ps1",
                             "psm1",    "vbs", "vbe", "js",   "jse",         "wsf",          "wsh",
                             "hta",     "msi", "msp", "msix", "appx",        "appinstaller", "lnk",
                             "url",     "scf", "cpl", "jar",  "reg",         "inf",          "chm",
                             "iso",     "img", "vhd", "vhdx", "application", "appref-ms",    "xll",
                             "desktop", "sh"};
    for (const char *extension : running)
        QTest::newRow(extension) << QString::fromLatin1(extension);
}

// For "exe": fatura.exe and fatura.pdf.EXE run, fatura.exe.pdf does not.
void TestUntrustedFile::everyTypeThatRunsIsOnlySaved() {
    QFETCH(QString, extension);
    QVERIFY(UntrustedFile(QStringLiteral("fatura.") + extension).runs());
    QVERIFY(UntrustedFile(QStringLiteral("fatura.pdf.") + extension.toUpper()).runs());
    QVERIFY(!UntrustedFile(QStringLiteral("fatura.") + extension + QStringLiteral(".pdf")).runs());
}

// A long name is cut between whole characters, within what NTFS and Linux file systems take,
// with its extension: never in the middle of an emoji, whose half would be a different name on
// disk from the one opened.
void TestUntrustedFile::longNamesAreCutOnWholeCharacters_data() {
    QTest::addColumn<QString>("stem");
    QTest::addColumn<QString>("extension");
    // Three emoji and two joiners take 8 UTF-16 units and 18 bytes of UTF-8. Beside ".pdf" 196 of
    // the 200 bytes are left, so at most ten families fit.
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    QTest::newRow("emoji families") << family.repeated(40) << ".pdf";
    // A flag is a pair of regional indicators; a cut between the two would leave half a flag.
    QTest::newRow("flags") << QStringLiteral("\U0001F1E7\U0001F1F7").repeated(80) << ".exe";
    QTest::newRow("accents by combining marks")
        << QStringLiteral("e\u0301").repeated(100) << ".txt";
    // Qt's boundaries fall inside the emoji after this Myanmar letter.
    QTest::newRow("emoji after a Myanmar letter")
        << QStringLiteral("aaa\u100D") + family.repeated(30) << ".pdf";
    // Three bytes a character: the byte limit bites long before the 120 units, leaving room for at
    // most 65 characters.
    QTest::newRow("Japanese") << QStringLiteral("\u8ACB\u6C42\u66F8").repeated(40) << ".pdf";
}

void TestUntrustedFile::longNamesAreCutOnWholeCharacters() {
    QFETCH(QString, stem);
    QFETCH(QString, extension);
    const QString saved = UntrustedFile(stem + extension).name();
    QVERIFY(saved.isValidUtf16());
    QVERIFY(saved.endsWith(extension));
    // Both limits count the extension. NTFS measures a name in UTF-16 units, the usual Linux file
    // systems in bytes, so a name has to meet the two at once.
    QVERIFY(saved.size() <= 120);
    QVERIFY(saved.toUtf8().size() <= 200);
    const QString kept = saved.chopped(extension.size());
    QVERIFY(!kept.isEmpty());
    // Shortening may only drop the end of the stem, never replace or reorder anything in it.
    QVERIFY(stem.startsWith(kept));
    // The boundary is looked up in the full stem, because the end of the kept part alone would
    // always count as one.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, stem);
    graphemes.setPosition(kept.size());
    QVERIFY2(graphemes.isAtBoundary(), qPrintable(saved));

    QTemporaryDir folder;
    QFile file(folder.filePath(saved));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // Reading the folder back shows that the name was stored exactly as given.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{saved});
}

// A file saved over one with execute permissions would keep them; the app takes them off, and
// would refuse to open a file that still had them.
void TestUntrustedFile::aSavedFileThatCouldRunIsNeverOpened() {
#ifdef Q_OS_WIN
    QSKIP("Windows reads whether a file runs from its name alone.");
#else
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("leia-me.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(UntrustedFile::mayOpen(path));
    // The execute bits are added to those the file has, so nothing else about it changes between
    // the two answers of mayOpen().
    QVERIFY(QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner |
                                            QFileDevice::ExeOther));
    QVERIFY(!UntrustedFile::mayOpen(path));
    QVERIFY(UntrustedFile::disarm(path));
    // All four execute flags are checked though two were set, so disarm() may leave none behind.
    QCOMPARE(QFile::permissions(path) & (QFileDevice::ExeOwner | QFileDevice::ExeUser |
                                         QFileDevice::ExeGroup | QFileDevice::ExeOther),
             QFileDevice::Permissions());
    // Taking off the execute bits must not cost the owner the right to read the file.
    QVERIFY(QFile::permissions(path) & QFileDevice::ReadOwner);
    QVERIFY(UntrustedFile::mayOpen(path));
    // A folder is refused even though its name has no extension that runs.
    QVERIFY(!UntrustedFile::mayOpen(folder.path()));
#endif
}

QTEST_GUILESS_MAIN(TestUntrustedFile)
#include "tst_untrusted_file.moc"
