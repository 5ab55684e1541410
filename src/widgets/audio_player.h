#pragma once

#include <QColor>
#include <QMediaPlayer>
#include <QUrl>
#include <QWidget>

class AudioPlayButton;
class IconLabel;
class QAudioOutput;
class QLabel;
class QSlider;

// Plays a voice or audio attachment inside its message bubble: play/pause, a seek bar, the
// elapsed or total time and a microphone mark. Every instance has a player of its own that
// streams the attachment's address, so two messages may play at once; the player goes away
// with the widget, which stops playback.
class AudioMessagePlayer : public QWidget {
    Q_OBJECT
public:
    static constexpr int fixedWidth = 210;

    // `color` is the foreground of the bubble the player sits in.
    AudioMessagePlayer(const QUrl &url, const QColor &color, QWidget *parent = nullptr);
    ~AudioMessagePlayer() override;

    QUrl url() const { return m_url; }
    QMediaPlayer::PlaybackState state() const { return _state; }
    qint64 duration() const { return _duration; }
    qint64 position() const { return _position; }
    QString timeText() const;

    AudioPlayButton *playButton() const { return m_button; }
    QSlider *seekBar() const { return m_bar; }
    QMediaPlayer *mediaPlayer() const { return _player; }

    // Pauses while playing; otherwise hands the address to the player and plays.
    void _toggle();

    // "m:ss": whole minutes within the hour, unpadded, and seconds within the minute.
    static QString _fmt(qint64 milliseconds);
    // The seek bar's range and value; a length not known yet leaves the bar at the start.
    static int barMaximum(qint64 duration);
    static int barValue(qint64 position, qint64 duration);
    // The elapsed time while there is a position, the total length otherwise.
    static QString timeText(qint64 position, qint64 duration);

private:
    void seekTo(int milliseconds);
    void refresh();
    void applyTextScale();

    const QUrl m_url;
    const QColor m_color;
    QMediaPlayer *_player = nullptr;
    QAudioOutput *m_output = nullptr;
    QMediaPlayer::PlaybackState _state = QMediaPlayer::StoppedState;
    qint64 _duration = 0;
    qint64 _position = 0;

    AudioPlayButton *m_button = nullptr;
    QSlider *m_bar = nullptr;
    QLabel *m_time = nullptr;
    IconLabel *m_mic = nullptr;
};
