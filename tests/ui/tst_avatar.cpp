#include "common/await_task.h"
#include "standin_server.h"
#include "theme.h"
#include "ui/avatar.h"
#include "ui/image_loader.h"

#include <QBuffer>
#include <QImageWriter>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

// Lets a RouteOverride travel in a test table column: rows are kept as meta-type values, and
// QFETCH reads them back by that type.
Q_DECLARE_METATYPE(RouteOverride)

class TestAvatar : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void letterIsTheFirstCharacterAsSeen_data();
    void letterIsTheFirstCharacterAsSeen();
    void showsPictureOrFallsBackToTheLetter_data();
    void showsPictureOrFallsBackToTheLetter();
    void laterUrlWinsOverOneStillLoading();

    void loaderSendsNoCredential();
    void concurrentLoadsShareOneRequest();
    void loadsEndingTogetherAreAllHeard();
    void failedLoadGivesNullImage_data();
    void failedLoadGivesNullImage();
    void loaderReadsEveryFormat_data();
    void loaderReadsEveryFormat();
    void onlyWebAddressesAreLoaded_data();
    void onlyWebAddressesAreLoaded();

private:
    QUrl media(const QString &name) const {
        return QUrl(m_server.baseUrl() + QStringLiteral("/media/") + name);
    }
    // Counts exact path matches only, so requests for other pictures do not disturb it. The count
    // starts at zero in each case because init() clears the record.
    int requestsFor(const QString &path) const {
        int count = 0;
        for (const RecordedRequest &request : m_server.requests())
            count += request.path == path ? 1 : 0;
        return count;
    }

    StandinServer m_server;
    // Handed by path to every loader built in a test function. Those loaders are locals, so the
    // folder outlives them and is removed with the test object.
    QTemporaryDir m_cacheDir;
};

void TestAvatar::initTestCase() {
    // The shared loader keeps its disk cache under the test locations, not the user's.
    QStandardPaths::setTestModeEnabled(true);
    // A failure here stops the whole run, as Qt Test runs no test function once initTestCase has
    // failed.
    QVERIFY(m_server.listen());
    QVERIFY(m_cacheDir.isValid());
}

// Qt Test calls this before every data row as well as before every plain test, so an override set
// for one row cannot answer for the next.
void TestAvatar::init() {
    m_server.clearOverrides();
    m_server.clearRequests();
    // The shared loader lives on between cases. A picture decoded for one avatar could otherwise
    // be handed to the next without asking the server.
    ImageLoader::shared()->clearMemory();
}

void TestAvatar::letterIsTheFirstCharacterAsSeen_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("letter");
    QTest::newRow("ascii") << "Bruno"
                           << "B";
    QTest::newRow("lower case") << "ana"
                                << "A";
    QTest::newRow("leading spaces") << "   carla"
                                    << "C";
    QTest::newRow("empty") << ""
                           << "?";
    QTest::newRow("blank") << " \t "
                           << "?";
    // Combines two rules: leading spaces are skipped, and upper-casing reaches beyond ASCII.
    QTest::newRow("accented") << QString::fromUtf8("  élio") << QString::fromUtf8("É");
    // The letter is two code units, e and U+0301, that read as one character. The mark has to stay
    // with its base, and the result is not composed: a single U+00C9 would compare unequal.
    QTest::newRow("combining mark") << QStringLiteral("e\u0301lio") << QStringLiteral("E\u0301");
    // The thumb and its skin tone are two code points in four UTF-16 units. Taking the first QChar
    // would leave half a surrogate pair.
    QTest::newRow("emoji with skin tone")
        << QString::fromUtf8("👍🏽 Joana") << QString::fromUtf8("👍🏽");
    // A flag is a pair of regional indicators, also four UTF-16 units; keeping only the first
    // would show a letter symbol instead of the flag.
    QTest::newRow("flag") << QString::fromUtf8("🇧🇷 Loja") << QString::fromUtf8("🇧🇷");
}

void TestAvatar::letterIsTheFirstCharacterAsSeen() {
    QFETCH(QString, name);
    QFETCH(QString, letter);
    QCOMPARE(Avatar::letterFor(name), letter);

    Avatar avatar(40);
    avatar.setName(name);
    QCOMPARE(avatar.letter(), letter);
    // Only the drawn letter is trimmed and upper-cased. The accessible name keeps the text exactly
    // as given, spaces included.
    QCOMPARE(avatar.accessibleName(), name);
}

void TestAvatar::showsPictureOrFallsBackToTheLetter_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("picture");
    QTest::newRow("png") << "rosto.png" << true;
    QTest::newRow("not found") << "ausente" << false;
}

void TestAvatar::showsPictureOrFallsBackToTheLetter() {
    QFETCH(QString, file);
    QFETCH(bool, picture);

    Avatar avatar(48);
    avatar.setName(QStringLiteral("ana"));
    QSignalSpy settled(&avatar, &Avatar::pictureSettled);
    avatar.setImageUrl(media(file));
    // wait() counts only signals that arrive while it runs, so this relies on pictureSettled
    // coming after setImageUrl has returned. It is expected for a failed load as well as a good
    // one.
    QVERIFY(settled.wait());
    QCOMPARE(avatar.showsPicture(), picture);
    QCOMPARE(avatar.letter(), QStringLiteral("A"));

    // Inside the circle, left of where the letter is drawn: the background colour shows only
    // when there is no picture.
    const QImage shot = avatar.grab().toImage();
    // The circle's centre is (24, 24) with a radius of 24, so this pixel lies 14 to the left of
    // the centre, inside the circle and clear of a centred letter.
    const bool background = shot.pixelColor(10, 24) == QColor(Theme::softViolet);
    QCOMPARE(background, !picture);
}

void TestAvatar::laterUrlWinsOverOneStillLoading() {
    RouteOverride slow;
    // Only the delay is set. The first address then ends about 300 ms after it was asked for, well
    // behind the second, which is the order that could put the old picture back.
    slow.delayMs = 300;
    m_server.overrideRoute("GET", QStringLiteral("/media/antigo.png"), slow);

    Avatar avatar(48);
    avatar.setName(QStringLiteral("ana"));
    QSignalSpy loaded(ImageLoader::shared(), &ImageLoader::loaded);
    avatar.setImageUrl(media(QStringLiteral("antigo.png")));
    avatar.setImageUrl(media(QStringLiteral("ausente")));
    // Both loads must have ended before the check, or the late picture would not yet have had its
    // chance to replace the newer result. The missing file counts too, so loaded is expected for
    // failures.
    QTRY_COMPARE(loaded.count(), 2);
    QVERIFY(!avatar.showsPicture());
}

void TestAvatar::loaderSendsNoCredential() {
    ImageLoader loader(20s, m_cacheDir.path());
    const QImage image = TestAwait::await(loader.load(media(QStringLiteral("perfil.png"))));
    QVERIFY(!image.isNull());
    const QList<RecordedRequest> requests = m_server.requests();
    // Comes before the header checks because first() needs a non-empty list, and a single request
    // means the headers read belong to this picture.
    QCOMPARE(requests.size(), 1);
    for (const char *name : {"api_access_token", "authorization", "cookie"})
        QVERIFY2(requests.first().header(name).isEmpty(), name);
}

void TestAvatar::concurrentLoadsShareOneRequest() {
    RouteOverride slow;
    slow.delayMs = 100;
    const QString path = QStringLiteral("/media/grupo.png");
    m_server.overrideRoute("GET", path, slow);
    ImageLoader loader(20s, m_cacheDir.path());
    const QUrl url = media(QStringLiteral("grupo.png"));

    // Both loads are started before either is awaited. With the answer held for 100 ms, the second
    // call finds the first request still open.
    auto first = loader.load(url);
    auto second = loader.load(url);
    const QImage a = TestAwait::await(std::move(first));
    const QImage b = TestAwait::await(std::move(second));
    QVERIFY(!a.isNull());
    QCOMPARE(a, b);
    QCOMPARE(requestsFor(path), 1);

    // Once decoded, the picture comes from memory.
    const QImage again = TestAwait::await(loader.load(url));
    QCOMPARE(again, a);
    QCOMPARE(requestsFor(path), 1);
}

// Loads that end close together are each heard: a load woken for another picture does not miss
// its own ending meanwhile.
void TestAvatar::loadsEndingTogetherAreAllHeard() {
    ImageLoader loader(20s, m_cacheDir.path());
    constexpr int count = 8;
    int settled = 0;
    int pictures = 0;
    // The address is taken by value so that it lives in the coroutine's frame; a reference to the
    // temporary passed in the loop would dangle after the first suspension. The captures are read
    // through the lambda object, so run has to outlive the tasks.
    const auto run = [&](QUrl url) -> QCoro::Task<> {
        auto pending = loader.load(url);
        const QImage image = co_await pending;
        // Endings and pictures are counted apart: a load that is never woken leaves settled below
        // 8, while one that ends without a picture shows only in pictures.
        ++settled;
        pictures += image.isNull() ? 0 : 1;
    };
    // Holds all eight tasks so they are in flight together. It is declared after the loader, the
    // counters and run, and is therefore destroyed before them.
    std::vector<QCoro::Task<>> loads;
    for (int i = 0; i < count; ++i)
        loads.push_back(run(media(QStringLiteral("junto-%1.png").arg(i))));
    QTRY_COMPARE(settled, count);
    QCOMPARE(pictures, count);
}

void TestAvatar::failedLoadGivesNullImage_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<RouteOverride>("answer");
    RouteOverride text;
    // The status and content type claim a PNG but the bytes are plain text, so the failure has to
    // come from decoding.
    text.status = 200;
    text.body = "isto não é uma imagem";
    text.contentType = "image/png";
    RouteOverride late;
    // Ten times the 300 ms deadline given to the loader in the test function.
    late.delayMs = 3000;
    RouteOverride error;
    error.status = 500;
    error.body = "{}";
    // A small file that decodes to 56 megapixels of one grey: a few kilobytes to download,
    // 56 MB once decoded.
    QImage grey(8000, 7000, QImage::Format_Grayscale8);
    // Gives the pixels a defined value, since a new QImage is uninitialised, and makes all rows
    // alike so that PNG shrinks them well. At one byte a pixel, 8000 x 7000 is 56,000,000 bytes.
    grey.fill(0);
    QBuffer compressed;
    compressed.open(QIODevice::WriteOnly);
    grey.save(&compressed, "PNG");
    RouteOverride claimsHuge;
    claimsHuge.status = 200;
    claimsHuge.body = compressed.data();
    claimsHuge.contentType = "image/png";
    RouteOverride tooManyBytes;
    tooManyBytes.status = 200;
    // One byte past the limit, the smallest body that exceeds it.
    tooManyBytes.body = QByteArray(ImageLoader::maxPictureBytes + 1, '\0');
    tooManyBytes.contentType = "image/png";
    QTest::newRow("not found") << "ausente" << RouteOverride();
    QTest::newRow("above the pixel limit") << "enorme.png" << claimsHuge;
    QTest::newRow("above the size limit") << "pesada.png" << tooManyBytes;
    QTest::newRow("not an image") << "falso.png" << text;
    QTest::newRow("server error") << "erro.png" << error;
    QTest::newRow("past the deadline") << "lento.png" << late;
}

void TestAvatar::failedLoadGivesNullImage() {
    QFETCH(QString, file);
    QFETCH(RouteOverride, answer);
    m_server.overrideRoute("GET", QStringLiteral("/media/") + file, answer);
    ImageLoader loader(300ms, m_cacheDir.path());
    QVERIFY(TestAwait::await(loader.load(media(file))).isNull());
}

// The formats servers send are read with the reader their first bytes name; any other goes to
// Qt's own guess.
void TestAvatar::loaderReadsEveryFormat_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size");
    for (const char *format : {"png", "jpeg", "webp", "bmp"}) {
        // The writers depend on the installed image plugins, WebP for one, so a format that cannot
        // be produced on this machine gets no row.
        if (!QImageWriter::supportedImageFormats().contains(format))
            continue;
        // Width and height differ so that a swapped size would be noticed. Only the size is
        // compared later, as JPEG does not keep exact pixels.
        QImage picture(30, 20, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QBuffer encoded;
        encoded.open(QIODevice::WriteOnly);
        QImageWriter(&encoded, format).write(picture);
        QTest::newRow(format) << encoded.data() << QSize(30, 20);
    }
    // Qt reads GIF but does not write it: the smallest one there is.
    QTest::newRow("gif") << QByteArray::fromHex("47494638396101000100800000000000ffffff21f9040100"
                                                "0000002c00000000010001000002024401003b")
                         << QSize(1, 1);
}

void TestAvatar::loaderReadsEveryFormat() {
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);
    RouteOverride answer;
    answer.status = 200;
    answer.body = bytes;
    // A neutral type, together with a path that has no file extension, leaves the bytes as the
    // only sign of the format.
    answer.contentType = "application/octet-stream";
    // The row's name gives each format its own address, so a picture kept in the shared cache
    // folder for one format cannot stand in for another.
    const QString file = QStringLiteral("imagem-") + QString::fromLatin1(QTest::currentDataTag());
    m_server.overrideRoute("GET", QStringLiteral("/media/") + file, answer);
    ImageLoader loader(5000ms, m_cacheDir.path());
    QCOMPARE(TestAwait::await(loader.load(media(file))).size(), size);
}

// A picture address from a server that is not on the web is refused before anything is read:
// a file on this machine, a share on another (Windows would answer its server with the agent's
// logon), a data address of any size.
void TestAvatar::onlyWebAddressesAreLoaded_data() {
    QTest::addColumn<QUrl>("url");
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QString path = m_cacheDir.filePath(QStringLiteral("local.png"));
    // A real, readable picture is written so that a null result for its address means refusal and
    // not a missing file. The data address below carries a valid PNG for the same reason.
    QVERIFY(picture.save(path));
    QBuffer encoded;
    encoded.open(QIODevice::WriteOnly);
    picture.save(&encoded, "PNG");
    QTest::newRow("file on this machine") << QUrl::fromLocalFile(path);
    QTest::newRow("share") << QUrl(QStringLiteral("file://servidor/publico/foto.png"));
    QTest::newRow("data") << QUrl(QStringLiteral("data:image/png;base64,") +
                                  QString::fromLatin1(encoded.data().toBase64()));
    QTest::newRow("other scheme") << QUrl(QStringLiteral("ms-appinstaller:?source=x"));
    // The scheme is allowed but the host is empty, so checking the scheme alone would let it
    // through.
    QTest::newRow("no host") << QUrl(QStringLiteral("http:///media/perfil.png"));
}

void TestAvatar::onlyWebAddressesAreLoaded() {
    QFETCH(QUrl, url);
    ImageLoader loader(5000ms, m_cacheDir.path());
    QVERIFY(TestAwait::await(loader.load(url)).isNull());
    // Has to come before the load below, which adds a request of its own. That load also shows
    // that the loader still works after refusing an address.
    QVERIFY(m_server.requests().isEmpty());
    // The same picture from the web loads.
    QVERIFY(!TestAwait::await(loader.load(media(QStringLiteral("perfil.png")))).isNull());
}

QTEST_MAIN(TestAvatar)
#include "tst_avatar.moc"
