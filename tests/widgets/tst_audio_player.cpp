#include "standin_server.h"
#include "theme.h"
#include "widgets/audio_play_button.h"
#include "widgets/audio_player.h"

#include <QAudioDevice>
#include <QFile>
#include <QMediaDevices>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

namespace {

using State = AudioMessagePlayer::State;

// Silent 8-bit mono PCM, long enough for seeking to mean something.
QByteArray silentWav(int seconds) {
    constexpr quint32 rate = 8000;
    const quint32 size = rate * quint32(seconds);
    // Writes the lowest byte first, as WAV headers need: 8000 is 0x1F40, so four bytes come out as
    // 40 1F 00 00.
    auto le = [](quint32 value, int bytes) {
        QByteArray out;
        for (int i = 0; i < bytes; ++i)
            out += char((value >> (8 * i)) & 0xFF);
        return out;
    };
    // The RIFF size counts what follows its own field, 36 header bytes plus the samples. With one
    // channel of one byte the byte rate equals the sample rate, and silence in unsigned 8-bit
    // sound is the midpoint 0x80, not zero. Sixty seconds make 480,000 sample bytes.
    return "RIFF" + le(36 + size, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(rate, 4) +
           le(rate, 4) + le(1, 2) + le(8, 2) + "data" + le(size, 4) + QByteArray(int(size), '\x80');
}

int mediaRequests(const StandinServer &server) {
    int count = 0;
    for (const RecordedRequest &request : server.requests())
        count += request.path.startsWith(QLatin1String("/media/")) ? 1 : 0;
    return count;
}

} // namespace

class TestAudioPlayer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_server.listen());
        // A minute is long enough to pause, seek to the middle and still have sound left to play.
        m_server.data().uploads.insert(QStringLiteral("minute.wav"), silentWav(60));
    }

    void fmt_data() {
        QTest::addColumn<qint64>("milliseconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "0:00";
        QTest::newRow("fraction dropped") << qint64(59'999) << "0:59";
        QTest::newRow("75 s") << qint64(75'000) << "1:15";
        QTest::newRow("ten minutes") << qint64(600'000) << "10:00";
        // 3,725 seconds are 1 h 2 min 5 s. The hour is dropped and the minutes wrap at 60, so the
        // text is 2:05 and not 62:05.
        QTest::newRow("hours are not shown") << qint64(3'725'000) << "2:05";
        QTest::newRow("a whole hour") << qint64(3'600'000) << "0:00";
    }
    void fmt() {
        QFETCH(qint64, milliseconds);
        QFETCH(QString, text);
        QCOMPARE(AudioMessagePlayer::_fmt(milliseconds), text);
    }

    void barAndTime_data() {
        QTest::addColumn<qint64>("position");
        QTest::addColumn<qint64>("duration");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("time");
        // With no known length the bar's maximum is 1 instead of 0, which keeps its range from
        // being empty.
        QTest::newRow("length unknown") << qint64(0) << qint64(0) << 1 << 0 << "0:00";
        // The bar cannot place a position without a length and stays at 0, but the elapsed time is
        // still shown.
        QTest::newRow("position without length") << qint64(4'000) << qint64(0) << 1 << 0 << "0:04";
        QTest::newRow("stopped shows the length")
            << qint64(0) << qint64(75'000) << 75'000 << 0 << "1:15";
        // The bar works in milliseconds and keeps 12,500, while the text drops the half second.
        QTest::newRow("playing shows the elapsed time")
            << qint64(12'500) << qint64(75'000) << 75'000 << 12'500 << "0:12";
        // Only the bar is held to the length; the text goes on to the real position, 80 s or 1:20.
        QTest::newRow("position past the length")
            << qint64(80'000) << qint64(75'000) << 75'000 << 75'000 << "1:20";
        // Only a position of exactly zero shows the length. A negative one counts as started and
        // reads 0:00, with the bar held at 0.
        QTest::newRow("negative position") << qint64(-5) << qint64(75'000) << 75'000 << 0 << "0:00";
    }
    void barAndTime() {
        QFETCH(qint64, position);
        QFETCH(qint64, duration);
        QFETCH(int, maximum);
        QFETCH(int, value);
        QFETCH(QString, time);
        QCOMPARE(AudioMessagePlayer::barMaximum(duration), maximum);
        QCOMPARE(AudioMessagePlayer::barValue(position, duration), value);
        QCOMPARE(AudioMessagePlayer::timeText(position, duration), time);
    }

    // Nothing is fetched until the user plays the message.
    void startsStoppedWithoutLoading() {
        m_server.clearRequests();
        AudioMessagePlayer player(url("audio-1001.wav"), Qt::white);
        player.show();
        QCOMPARE(player.width(), AudioMessagePlayer::fixedWidth);
        QCOMPARE(player.timeText(), QStringLiteral("0:00"));
        QCOMPARE(player.seekBar()->maximum(), 1);
        QCOMPARE(player.seekBar()->value(), 0);
        QVERIFY(!player.seekBar()->accessibleName().isEmpty());
        QCOMPARE(player.playButton()->iconName(), QStringLiteral("play_arrow"));
        QCOMPARE(player.playButton()->accessibleName(), QStringLiteral("Reproduzir áudio"));
        // Lets the event loop run so that a load queued by the constructor or by show() would
        // reach the server before the count.
        QTest::qWait(50);
        QCOMPARE(mediaRequests(m_server), 0);
        QVERIFY(!player.hasEngine());
    }

    // Play, pause, resume, and the end of the message brings back the start state.
    void playPauseAndComplete() {
        if (QMediaDevices::audioOutputs().isEmpty())
            QSKIP("No audio output device on this machine.");
        AudioMessagePlayer player(url("audio-1001.wav"), Qt::white);
        player.show();
        QTest::mouseClick(player.playButton(), Qt::LeftButton);
        QTRY_COMPARE(player.state(), State::Playing);
        QCOMPARE(player.playButton()->iconName(), QStringLiteral("pause"));
        QCOMPARE(player.playButton()->accessibleName(), QStringLiteral("Pausar áudio"));
        // The length can arrive after the state has changed to Playing, hence the waiting
        // comparison. Once it is known, the bar's maximum must already match.
        QTRY_COMPARE(player.duration(), qint64(1500));
        QCOMPARE(player.seekBar()->maximum(), 1500);
        QVERIFY(mediaRequests(m_server) > 0);

        QTest::mouseClick(player.playButton(), Qt::LeftButton);
        QTRY_COMPARE(player.state(), State::Paused);
        QCOMPARE(player.playButton()->iconName(), QStringLiteral("play_arrow"));

        QTest::mouseClick(player.playButton(), Qt::LeftButton);
        QTRY_COMPARE(player.state(), State::Playing);
        // The message lasts 1.5 s, but starting and draining the output can add to that, so the
        // wait is longer than the usual five seconds.
        QTRY_COMPARE_WITH_TIMEOUT(player.state(), State::Stopped, 10'000);
        QCOMPARE(player.position(), qint64(0));
        QCOMPARE(player.seekBar()->value(), 0);
        // Back at position zero the text shows the length again, and 1500 ms without its fraction
        // is 0:01.
        QCOMPARE(player.timeText(), QStringLiteral("0:01"));
        QCOMPARE(player.playButton()->iconName(), QStringLiteral("play_arrow"));

        // A tap after the end plays the message again.
        QTest::mouseClick(player.playButton(), Qt::LeftButton);
        QTRY_COMPARE(player.state(), State::Playing);
    }

    // A move of the bar by the user seeks to the millisecond under the thumb.
    void seekBarSeeks() {
        if (QMediaDevices::audioOutputs().isEmpty())
            QSKIP("No audio output device on this machine.");
        AudioMessagePlayer player(url("minute.wav"), Theme::darkInk);
        player.show();
        QTest::mouseClick(player.playButton(), Qt::LeftButton);
        // Until the length is known the bar's maximum is 1, and the seek below would be clamped to
        // it.
        QTRY_COMPARE(player.duration(), qint64(60'000));
        // Pausing keeps the position still, so that the text and the bar can be compared with it
        // after the seek.
        QTest::mouseClick(player.playButton(), Qt::LeftButton);
        QTRY_COMPARE(player.state(), State::Paused);

        // Unlike setValue, setSliderPosition triggers the slider-move action, so the player sees
        // it as a move made by the user.
        player.seekBar()->setSliderPosition(30'000);
        // Allows for a media backend that lands near the requested millisecond instead of exactly
        // on it.
        QTRY_VERIFY(qAbs(player.position() - 30'000) < 250);
        QCOMPARE(player.timeText(), AudioMessagePlayer::_fmt(player.position()));
        QCOMPARE(player.seekBar()->value(), int(player.position()));

        // Resuming carries on from the chosen point rather than starting over.
        QTest::mouseClick(player.playButton(), Qt::LeftButton);
        QTRY_COMPARE(player.state(), State::Playing);
        // Starting over would need 30 s to get here, far beyond the default wait, so passing means
        // playback went on from the seek.
        QTRY_VERIFY(player.position() > 30'000);
    }

    // Each message has its own player: starting one leaves another playing.
    void twoMessagesPlayAtOnce() {
        if (QMediaDevices::audioOutputs().isEmpty())
            QSKIP("No audio output device on this machine.");
        // The longer recording goes first so that it cannot simply run out while the second one is
        // starting.
        AudioMessagePlayer first(url("minute.wav"), Qt::white);
        AudioMessagePlayer second(url("audio-1002.wav"), Qt::white);
        QTest::mouseClick(first.playButton(), Qt::LeftButton);
        QTRY_COMPARE(first.state(), State::Playing);
        QTest::mouseClick(second.playButton(), Qt::LeftButton);
        QTRY_COMPARE(second.state(), State::Playing);
        QCOMPARE(first.state(), State::Playing);
    }

    // An address that is not on the web never reaches the player: a file here or on a share
    // would be opened as readily as a stream.
    void playsOnlyFromTheWeb() {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("voz.wav"));
        QFile file(path);
        // A playable file is really there, so the refusal of its address cannot be put down to a
        // missing one.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(silentWav(1));
        file.close();
        for (const QUrl &address :
             {QUrl::fromLocalFile(path), QUrl(QStringLiteral("file://servidor/publico/voz.wav")),
              QUrl(QStringLiteral("data:audio/wav;base64,UklGRg=="))}) {
            AudioMessagePlayer player(address, Qt::white);
            QSignalSpy failed(&player, &AudioMessagePlayer::failed);
            QTest::mouseClick(player.playButton(), Qt::LeftButton);
            // Checked without waiting: the refusal has to be reported during the click itself,
            // exactly once, and before any engine is created.
            QCOMPARE(failed.size(), 1);
            QVERIFY(!player.hasEngine());
            QCOMPARE(player.state(), State::Stopped);
        }
    }

private:
    QUrl url(const QString &fileName) { return QUrl(m_server.data().mediaUrl(fileName)); }

    StandinServer m_server;
};

QTEST_MAIN(TestAudioPlayer)
#include "tst_audio_player.moc"
