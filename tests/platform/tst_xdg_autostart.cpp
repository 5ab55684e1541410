#include "platform/xdg_autostart.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Starting with a freedesktop session: a desktop entry in the autostart folder that runs this
// very program, and none once it is turned off.
class XdgAutostartTest : public QObject {
    Q_OBJECT

private slots:
    void writesAnEntryThatRunsThisProgramAndRemovesIt();
};

void XdgAutostartTest::writesAnEntryThatRunsThisProgramAndRemovesIt() {
    QTemporaryDir home;
    // A folder that does not exist yet, as on a fresh account.
    XdgAutostart autostart(home.filePath(QStringLiteral("config/autostart")));
    QVERIFY(!autostart.isEnabled());

    autostart.setEnabled(true);
    QVERIFY(autostart.isEnabled());
    QFile file(autostart.entryPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    QCOMPARE(lines.first(), QStringLiteral("[Desktop Entry]"));
    QVERIFY(lines.contains(QStringLiteral("Type=Application")));
    QVERIFY(lines.contains(QStringLiteral("Name=RUV CHAT")));
    QVERIFY(
        lines.contains(QStringLiteral("Exec=\"%1\"").arg(QCoreApplication::applicationFilePath())));
    // Turning it on twice keeps one entry.
    autostart.setEnabled(true);
    QCOMPARE(QDir(home.filePath(QStringLiteral("config/autostart"))).entryList(QDir::Files).size(),
             1);

    autostart.setEnabled(false);
    QVERIFY(!autostart.isEnabled());
    autostart.setEnabled(false);
}

QTEST_GUILESS_MAIN(XdgAutostartTest)
#include "tst_xdg_autostart.moc"
