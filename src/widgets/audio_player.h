#pragma once

#include "media/media_module_api.h"

#include <QColor>
#include <QUrl>
#include <QWidget>

#include <memory>

class AudioPlayButton;
class IconLabel;
class QLabel;
class QSlider;

// Plays a voice or audio attachment inside its message bubble: play/pause, a seek bar, the
// elapsed or total time and a microphone mark. Every instance has a player of its own that
// streams the attachment's address, so two messages may play at once; the player is made on
// the first play, from the media module, and goes away with the widget, which stops playback.
class AudioMessagePlayer : public QWidget {
    Q_OBJECT
public:
    static constexpr int fixedWidth = 210;

    // `color` is the foreground of the bubble the player sits in.
    AudioMessagePlayer(const QUrl &url, const QColor &color, QWidget *parent = nullptr);
    ~AudioMessagePlayer() override;

    QUrl url() const { return m_url; }
    using State = Media::PlaybackState;

    State state() const { return _state; }
    qint64 duration() const { return _duration; }
    qint64 position() const { return _position; }
    QString timeText() const;

    AudioPlayButton *playButton() const { return m_button; }
    QSlider *seekBar() const { return m_bar; }
    // Whether a player was made: not before the first play.
    bool hasEngine() const { return bool(_player); }

    // Pauses while playing; otherwise hands the address to the player and plays.
    void _toggle();
    void pause();

    // "m:ss": whole minutes within the hour, unpadded, and seconds within the minute.
    static QString _fmt(qint64 milliseconds);
    // The seek bar's range and value; a length not known yet leaves the bar at the start.
    static int barMaximum(qint64 duration);
    static int barValue(qint64 position, qint64 duration);
    // The elapsed time while there is a position, the total length otherwise.
    static QString timeText(qint64 position, qint64 duration);

signals:
    void stateChanged(AudioMessagePlayer::State state);
    // The player could not play the message (no codec for it, an unreachable address).
    void failed(const QString &reason);

private:
    bool makeEngine();
    void seekTo(int milliseconds);
    void refresh();
    void applyTextScale();

    const QUrl m_url;
    const QColor m_color;
    std::unique_ptr<Media::AudioEngine> _player;
    State _state = State::Stopped;
    qint64 _duration = 0;
    qint64 _position = 0;

    AudioPlayButton *m_button = nullptr;
    QSlider *m_bar = nullptr;
    QLabel *m_time = nullptr;
    IconLabel *m_mic = nullptr;
};
