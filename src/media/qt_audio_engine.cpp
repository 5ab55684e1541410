/*
 * Hands playback orders to a QMediaPlayer and turns its signals into calls on the listener given
 * at construction. The orders return no result: a new state, a duration or an error comes back
 * through the listener. Each callback is tested before it is called, so a listener may leave out
 * those it does not need.
 */
#include "qt_audio_engine.h"

#include <QAudioOutput>
#include <QMediaPlayer>

namespace {

Media::PlaybackState stateOf(QMediaPlayer::PlaybackState state) {
    switch (state) {
    case QMediaPlayer::PlayingState:
        return Media::PlaybackState::Playing;
    case QMediaPlayer::PausedState:
        return Media::PlaybackState::Paused;
    case QMediaPlayer::StoppedState:
        // Stopped is reached by leaving the switch, so a value outside the three states also reads
        // as Stopped.
        break;
    }
    return Media::PlaybackState::Stopped;
}

} // namespace

QtAudioEngine::QtAudioEngine(Listener listener)
    : m_listener(std::move(listener))
    , m_player(new QMediaPlayer(this))
    , m_output(new QAudioOutput(this)) {
    // In Qt 6 a player without an audio output plays silently, so the output is attached before
    // anything can start.
    m_player->setAudioOutput(m_output);
    // The player is a child of this engine, so none of these fire once it is gone.
    connect(m_player, &QMediaPlayer::durationChanged, this, [this](qint64 duration) {
        if (m_listener.durationChanged)
            m_listener.durationChanged(duration);
    });
    connect(m_player, &QMediaPlayer::positionChanged, this, [this](qint64 position) {
        if (m_listener.positionChanged)
            m_listener.positionChanged(position);
    });
    connect(m_player, &QMediaPlayer::playbackStateChanged, this,
            [this](QMediaPlayer::PlaybackState state) {
                if (m_listener.stateChanged)
                    m_listener.stateChanged(stateOf(state));
            });
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this,
            [this](QMediaPlayer::MediaStatus status) {
                // The other statuses, such as loading or buffering, are dropped here; only the end
                // of the media is passed on.
                if (status == QMediaPlayer::EndOfMedia && m_listener.reachedEnd)
                    m_listener.reachedEnd();
            });
    connect(m_player, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error, const QString &text) {
                if (m_listener.failed)
                    m_listener.failed(text);
            });
}

// The player and its output are not deleted here: as children they go with the QObject base, after
// m_listener has been destroyed.
QtAudioEngine::~QtAudioEngine() {
    // Stopping reports a state change; whoever listens may be going away too.
    disconnect(m_player, nullptr, this, nullptr);
    m_player->stop();
}

QUrl QtAudioEngine::source() const {
    return m_player->source();
}

void QtAudioEngine::setSource(const QUrl &url) {
    m_player->setSource(url);
}

void QtAudioEngine::play() {
    m_player->play();
}

void QtAudioEngine::pause() {
    m_player->pause();
}

void QtAudioEngine::stop() {
    m_player->stop();
}

void QtAudioEngine::setPosition(qint64 milliseconds) {
    m_player->setPosition(milliseconds);
}
