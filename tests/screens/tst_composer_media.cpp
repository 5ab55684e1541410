#include "common/await_task.h"
#include "media/media_voice_recorder.h"
#include "screens/composer_test_host.h"
#include "services/chatwoot_api.h"
#include "standin_multipart.h"
#include "standin_server.h"
#include "ui/dialog_attachment_picker.h"
#include "ui/module_voice_recorder.h"

#include <QAudioDevice>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QMediaDevices>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The test table stores its cells through Qt's meta-type system, so the enum has to be known there
// to serve as a column.
Q_DECLARE_METATYPE(VoiceRecorder::Start)

// What the composer sends besides text: recorded voice, pictures from the gallery, and uploads
// that report their progress.
class TestComposerMedia : public QObject {
    Q_OBJECT

private:
    // Declared before the client that talks to it, so it is destroyed after that client.
    StandinServer m_server;
    std::unique_ptr<ChatwootApi> m_api;
    // Shared by the tests and deleted with its contents when the test object goes, so files
    // written here need no clean-up.
    QTemporaryDir m_files;

    QString writeFile(const QString &name, const QByteArray &bytes) {
        return ComposerTest::writeFile(m_files.filePath(name), bytes);
    }

private slots:
    // Runs once before the other slots. Account 3 in the client has to match the overridden route,
    // and conversation 42 is the one uploadReportsItsProgress sends to.
    void initTestCase() {
        QVERIFY(m_server.listen());
        QVERIFY(m_files.isValid());
        m_api = std::make_unique<ChatwootApi>(m_server.baseUrl(), m_server.token(), 3);
        RouteOverride created;
        created.status = 200;
        created.body = "{}";
        m_server.overrideRoute("POST", "/api/v1/accounts/3/conversations/42/messages", created);
    }

    // Runs where an audio input exists (a PulseAudio virtual microphone will do), through the
    // media module as the composer reaches it.
    void realRecorderWritesAacInMpeg4() {
        if (QMediaDevices::audioInputs().isEmpty())
            QSKIP("no audio input on this machine");
        ModuleVoiceRecorder recorder;
        const QString path = m_files.filePath("audio_test.m4a");
        QCOMPARE(TestAwait::await(recorder.start(path)), VoiceRecorder::Start::Recording);
        // Keeps the event loop running while sound is captured, which a plain sleep would not do.
        QTest::qWait(1200);
        // The file keeps the name it was given.
        const std::optional<QString> written = TestAwait::await(recorder.stop());
        QCOMPARE(written, std::optional<QString>(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // An MPEG-4 file opens with a box whose four length bytes come before its four-letter
        // type, hence the look at offset 4.
        const QByteArray bytes = file.readAll();
        // An MPEG-4 file whose audio track is AAC ("mp4a"), not MP3 under an .m4a name.
        QCOMPARE(bytes.mid(4, 4), QByteArray("ftyp"));
        QVERIFY(bytes.contains("mp4a"));
        // Nothing left to stop.
        QVERIFY(!TestAwait::await(recorder.stop()));
    }

    // Neither the code nor the text is enough alone: the first two rows share ResourceError and
    // differ in text, while the third says "Permission denied" about a file and must still be
    // Failed.
    void recorderErrorsTellARefusalApart_data() {
        QTest::addColumn<QMediaRecorder::Error>("error");
        QTest::addColumn<QString>("text");
        QTest::addColumn<VoiceRecorder::Start>("start");
        QTest::newRow("sound server refuses")
            << QMediaRecorder::ResourceError << "Failed to connect: Access denied"
            << VoiceRecorder::Start::PermissionDenied;
        QTest::newRow("device cannot be opened")
            << QMediaRecorder::ResourceError << "Could not open audio device for recording"
            << VoiceRecorder::Start::Failed;
        QTest::newRow("file cannot be written")
            << QMediaRecorder::LocationNotWritable << "Permission denied"
            << VoiceRecorder::Start::Failed;
        QTest::newRow("never began")
            << QMediaRecorder::NoError << "" << VoiceRecorder::Start::Failed;
    }

    void recorderErrorsTellARefusalApart() {
        QFETCH(QMediaRecorder::Error, error);
        QFETCH(QString, text);
        QFETCH(VoiceRecorder::Start, start);
        QCOMPARE(MediaVoiceRecorder::failureOf(error, text), start);
    }

    void picturesAreSentAsJpeg() {
        QImage picture(64, 48, QImage::Format_ARGB32);
        // Alpha 128 of 255 is about half, so red over white comes to roughly 100 + 127, near 228,
        // and over black only to about 100.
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
        // Green works out near 20 + 127 = 147 over white and 20 over black; 120 leaves room for
        // JPEG loss.
        QVERIFY(written.pixelColor(32, 24).green() > 120);
        // The JPEG lies in the system's temporary directory, not in m_files, so it has to be
        // removed by hand.
        QFile::remove(*path);
        QVERIFY(!DialogAttachmentPicker::writeTempJpeg(QImage()));
    }

    void galleryOffersWhatQtReads() {
        const QString filter = DialogAttachmentPicker::galleryFilter();
        const QList<QByteArray> readable = QImageReader::supportedImageFormats();
        // Without one format known to be readable, an empty filter and an empty format list would
        // agree on every pass of the loop below.
        QVERIFY(readable.contains("png"));
        // Takes what follows the first bracket, drops the closing one and splits at spaces: "Name
        // (*.png *.jpg)" gives "*.png" and "*.jpg". It relies on the filter being a single group
        // that ends in the bracket.
        const QStringList patterns = filter.section(u'(', 1).chopped(1).split(u' ');
        // Formats some builds read and others do not: offered exactly when this one reads them.
        for (const char *format : {"png", "jpg", "gif", "bmp", "webp", "heic", "avif", "tiff"})
            QVERIFY2(patterns.contains(QStringLiteral("*.") + QLatin1String(format)) ==
                         readable.contains(format),
                     format);
    }

    // A row with a toast expects no upload, so asChosen counts only where the toast is empty.
    void galleryPictures_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("toast"); // "": sent
        QTest::addColumn<bool>("asChosen");

        // One white pixel.
        const QByteArray gif = QByteArray::fromHex("47494638396101000100800000ffffff00000021f904"
                                                   "01000000002c00000000010001000002024401003b");
        QImage picture(8, 6, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "png");

        QTest::newRow("gif goes as it is") << "anim.gif" << gif << "" << true;
        QTest::newRow("png goes as jpeg") << "foto.png" << png << "" << false;
        QTest::newRow("format qt cannot read")
            << "foto.heic" << QByteArray::fromHex("0000001866747970686569630000000068656963")
            << "Formato de imagem não suportado" << false;
        // Forty bytes cover the 8-byte signature and the 25-byte header chunk, so the data can
        // still be recognised as PNG but has no complete pixel data. That sets it apart from the
        // unsupported format above.
        QTest::newRow("damaged picture")
            << "quebrada.png" << png.left(40) << "Não foi possível abrir a imagem" << false;
    }

    void galleryPictures() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, toast);
        QFETCH(bool, asChosen);
        if (name.endsWith(".heic") && QImageReader::supportedImageFormats().contains("heic"))
            QSKIP("this build of Qt reads HEIC");
        const QString path = writeFile(name, bytes);
        // The server is shared between rows; uploads left from an earlier one would spoil the file
        // count below.
        m_server.clearRequests();
        ComposerTest::Host host(m_api.get());
        QStringList filters;
        // The lambda takes the place of the file dialog: it notes the filter it was offered and
        // answers with the prepared file.
        host.composer->setPicker(std::make_unique<DialogAttachmentPicker>(
            [&](QWidget *, const QString &, const QString &filter) {
                filters << filter;
                return path;
            }));
        QSignalSpy finished(host.composer, &ChatComposer::sendFinished);
        host.attachFrom("Galeria");
        QTRY_COMPARE(filters, QStringList{DialogAttachmentPicker::galleryFilter()});
        // Either branch waits for the outcome, the end of sending or the error toast, before the
        // recorded requests are read.
        if (toast.isEmpty()) {
            QVERIFY(finished.wait(5000));
        } else {
            QTRY_COMPARE(host.toast(), toast);
            QCOMPARE(SheetProbe::shownToast(host.nav.window)->background(),
                     QColor(0xE1, 0x1D, 0x48));
        }
        QList<MultipartPart> files;
        for (const RecordedRequest &request : m_server.requests()) {
            const auto parts = StandinMultipart::parse(
                request.body, StandinMultipart::boundaryOf(request.header("content-type")));
            // A body that does not parse as multipart counts as having no parts, and plain form
            // fields are passed over.
            for (const MultipartPart &part : parts.value_or(QList<MultipartPart>()))
                if (part.isFile)
                    files << part;
        }
        QCOMPARE(files.size(), toast.isEmpty() ? 1 : 0);
        // Rows that expect a toast end here, which also keeps files[0] below from reading an empty
        // list.
        if (files.isEmpty())
            return;
        QCOMPARE(host.toast(), QString());
        if (asChosen) {
            QCOMPARE(files[0].fileName, name);
            QCOMPARE(files[0].body, bytes);
        } else {
            QVERIFY(files[0].fileName.startsWith("image_"));
            QVERIFY(files[0].fileName.endsWith(".jpg"));
            QCOMPARE(QImage::fromData(files[0].body, "jpeg").size(), QSize(8, 6));
            // The upload carries the temporary JPEG's own file name, which is enough to find and
            // remove it.
            QFile::remove(QDir::tempPath() + '/' + files[0].fileName);
        }
    }

    void uploadReportsItsProgress() {
        const QString path = writeFile("grande.bin", QByteArray(512 * 1024, 'x'));
        QList<std::pair<qint64, qint64>> reports;
        ChatwootApi::UploadProgress progress = [&](qint64 sentBytes, qint64 total) {
            reports.append({sentBytes, total});
        };
        // The callback writes to the local list by reference, so the upload is awaited before the
        // reports are examined.
        TestAwait::await(m_api->sendAttachment(42, path, false, progress));
        // Qt closes with a (0, 0) report once the reply is complete; the one before it is
        // the whole form.
        reports.removeAll(std::pair<qint64, qint64>(0, 0));
        QVERIFY(!reports.isEmpty());
        // The total counts the whole form, whose boundaries and part headers come on top of the
        // 524288 bytes of the file.
        QVERIFY(reports.last().second > 512 * 1024);
        QCOMPARE(reports.last().first, reports.last().second);
    }
};

// Because the Q_OBJECT class is defined in a .cpp file, its moc output is included after it.
QTEST_MAIN(TestComposerMedia)
#include "tst_composer_media.moc"
