#include "common/await_task.h"
#include "screens/composer_test_host.h"
#include "services/chatwoot_api.h"
#include "standin_server.h"
#include "ui/dialog_attachment_picker.h"
#include "ui/media_voice_recorder.h"

#include <QAudioDevice>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QMediaDevices>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// What the composer sends besides text: recorded voice, pictures written as JPEG, and uploads
// that report their progress.
class TestComposerMedia : public QObject {
    Q_OBJECT

private:
    StandinServer m_server;
    std::unique_ptr<ChatwootApi> m_api;
    QTemporaryDir m_files;

    QString writeFile(const QString &name, const QByteArray &bytes) {
        return ComposerTest::writeFile(m_files.filePath(name), bytes);
    }

private slots:
    void initTestCase() {
        QVERIFY(m_server.listen());
        QVERIFY(m_files.isValid());
        m_api = std::make_unique<ChatwootApi>(m_server.baseUrl(), m_server.token(), 3);
        RouteOverride created;
        created.status = 200;
        created.body = "{}";
        m_server.overrideRoute("POST", "/api/v1/accounts/3/conversations/42/messages", created);
    }

    // Runs where an audio input exists (a PulseAudio virtual microphone will do).
    void realRecorderWritesAacInMpeg4() {
        if (QMediaDevices::audioInputs().isEmpty())
            QSKIP("no audio input on this machine");
        MediaVoiceRecorder recorder;
        QVERIFY(TestAwait::await(recorder.hasPermission()));
        const QString path = m_files.filePath("audio_test.m4a");
        QVERIFY(TestAwait::await(recorder.start(path)));
        QTest::qWait(1200);
        // The file keeps the name it was given.
        const std::optional<QString> written = TestAwait::await(recorder.stop());
        QCOMPARE(written, std::optional<QString>(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // An MPEG-4 file whose audio track is AAC ("mp4a"), not MP3 under an .m4a name.
        QCOMPARE(bytes.mid(4, 4), QByteArray("ftyp"));
        QVERIFY(bytes.contains("mp4a"));
        // Nothing left to stop.
        QVERIFY(!TestAwait::await(recorder.stop()));
    }

    void picturesAreSentAsJpeg() {
        QImage picture(64, 48, QImage::Format_ARGB32);
        picture.fill(QColor(200, 40, 60, 128));
        const std::optional<QString> path = DialogAttachmentPicker::writeTempJpeg(picture);
        QVERIFY(path);
        QVERIFY(path->startsWith(QDir::tempPath() + "/image_"));
        QVERIFY(path->endsWith(".jpg"));
        QImageReader reader(*path);
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        const QImage written = reader.read();
        QCOMPARE(written.size(), QSize(64, 48));
        // Half see-through red over white, not over black.
        QVERIFY(qAbs(written.pixelColor(32, 24).red() - 228) < 12);
        QVERIFY(written.pixelColor(32, 24).green() > 120);
        QFile::remove(*path);
        QVERIFY(!DialogAttachmentPicker::writeTempJpeg(QImage()));
    }

    void uploadReportsItsProgress() {
        const QString path = writeFile("grande.bin", QByteArray(512 * 1024, 'x'));
        QList<std::pair<qint64, qint64>> reports;
        ChatwootApi::UploadProgress progress = [&](qint64 sentBytes, qint64 total) {
            reports.append({sentBytes, total});
        };
        TestAwait::await(m_api->sendAttachment(42, path, false, progress));
        // Qt closes with a (0, 0) report once the reply is complete; the one before it is
        // the whole form.
        reports.removeAll(std::pair<qint64, qint64>(0, 0));
        QVERIFY(!reports.isEmpty());
        QVERIFY(reports.last().second > 512 * 1024);
        QCOMPARE(reports.last().first, reports.last().second);
    }
};

QTEST_MAIN(TestComposerMedia)
#include "tst_composer_media.moc"
