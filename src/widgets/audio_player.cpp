/*
 * Plays one audio address and shows its progress. A press on the button goes to _toggle(), which
 * makes the engine on the first accepted play and then asks it to play or pause. The engine
 * answers through its listener, whose callbacks store the state, length and position, and
 * refresh() copies those three into the button, bar and label. Times are in milliseconds until
 * they become text.
 */
#include "audio_player.h"

#include "services/web_address.h"
#include "theme.h"
#include "ui/icons.h"
#include "ui/media_module.h"
#include "widgets/audio_play_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int timePixelSize = 11;
constexpr int micSize = 16;

// Scales the alpha the colour already has: one at 0.5 with opacity 0.3 ends at 0.15.
QColor withOpacity(QColor color, qreal opacity) {
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

} // namespace

AudioMessagePlayer::AudioMessagePlayer(const QUrl &url, const QColor &color, QWidget *parent)
    : QWidget(parent)
    , m_url(url)
    , m_color(color) {
    setFixedWidth(fixedWidth);

    m_button = new AudioPlayButton(color, this);
    connect(m_button, &QAbstractButton::clicked, this, &AudioMessagePlayer::_toggle);

    m_bar = new QSlider(Qt::Horizontal, this);
    m_bar->setAccessibleName(tr("Posição do áudio"));
    m_bar->setCursor(Qt::PointingHandCursor);
    m_bar->setRange(0, 1);
    m_bar->setStyleSheet(QStringLiteral("QSlider { min-height: 14px; }\n"
                                        "QSlider::groove:horizontal { height: 3px;"
                                        " background: %2; }\n"
                                        "QSlider::sub-page:horizontal { background: %1; }\n"
                                        "QSlider::handle:horizontal { width: 12px; height: 12px;"
                                        " margin: -5px 0; border-radius: 6px; background: %1; }\n")
                             .arg(Theme::css(color), Theme::css(withOpacity(color, 0.3))));
    // Every move made by the user (drag, click on the track, keys) and nothing else seeks:
    // the bar also follows the player, and those updates must not seek back.
    connect(m_bar, &QAbstractSlider::actionTriggered, this, [this](int action) {
        // At this signal the slider has moved sliderPosition() but not yet value(), so value()
        // would still give the old place.
        if (action != QAbstractSlider::SliderNoAction)
            seekTo(m_bar->sliderPosition());
    });

    m_time = new QLabel(this);

    m_mic = new IconLabel(QStringLiteral("mic"), withOpacity(color, 0.7), micSize, this);

    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_bar);
    column->addWidget(m_time);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(m_button, 0, Qt::AlignVCenter);
    row->addLayout(column, 1);
    row->addWidget(m_mic, 0, Qt::AlignVCenter);

    connect(Theme::instance(), &Theme::textScaleChanged, this, &AudioMessagePlayer::applyTextScale);
    // The signal tells only of later changes, so the present scale is applied by hand.
    applyTextScale();
    refresh();
}

// Members go before the base class, so the engine is destroyed while the button, bar and label,
// deleted afterwards as children of QWidget, still exist.
AudioMessagePlayer::~AudioMessagePlayer() = default;

QString AudioMessagePlayer::timeText() const {
    return m_time->text();
}

// _state changes only when the engine reports it, so a second press before that report plays again
// rather than pausing.
void AudioMessagePlayer::_toggle() {
    if (_state == State::Playing) {
        pause();
        return;
    }
    // Only the web is streamed: the player would open a file or share address as well.
    if (!WebAddress::isFetchable(m_url)) {
        emit failed(tr("Não foi possível reproduzir o áudio"));
        return;
    }
    // makeEngine() has already emitted failed() when it returns false.
    if (!_player && !makeEngine())
        return;
    // Setting the same source again would throw away a paused position.
    if (_player->source() != m_url)
        _player->setSource(m_url);
    _player->play();
}

void AudioMessagePlayer::pause() {
    if (_player)
        _player->pause();
}

// On failure _player stays null, so the next press asks for the module again.
bool AudioMessagePlayer::makeEngine() {
    Media::Module *media = MediaModule::get();
    if (!media) {
        emit failed(tr("Não foi possível reproduzir o áudio"));
        return false;
    }
    // The engine belongs to this widget, so none of these run once it is gone.
    Media::AudioEngine::Listener listener;
    listener.durationChanged = [this](qint64 duration) {
        _duration = duration;
        refresh();
    };
    listener.positionChanged = [this](qint64 position) {
        _position = position;
        refresh();
    };
    listener.stateChanged = [this](State state) {
        // Stored and drawn before the signal goes out, so that a slot reading state() finds the
        // new value.
        _state = state;
        refresh();
        emit stateChanged(state);
    };
    listener.reachedEnd = [this] {
        // Back at zero, the bar returns to the start and the label to the total length.
        _position = 0;
        refresh();
    };
    listener.failed = [this](const QString &reason) { emit failed(reason); };
    _player = media->audioEngine(std::move(listener));
    return true;
}

// Part seconds are cut off and hours dropped: 65000 gives "1:05", 3725000 gives "2:05".
QString AudioMessagePlayer::_fmt(qint64 milliseconds) {
    const qint64 seconds = milliseconds / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60 % 60).arg(seconds % 60, 2, 10, QChar(u'0'));
}

int AudioMessagePlayer::barMaximum(qint64 duration) {
    return duration > 0 ? int(duration) : 1;
}

// A position past the end stays at the end: 5200 of 5000 gives 5000.
int AudioMessagePlayer::barValue(qint64 position, qint64 duration) {
    return duration > 0 ? int(std::clamp<qint64>(position, 0, duration)) : 0;
}

QString AudioMessagePlayer::timeText(qint64 position, qint64 duration) {
    return _fmt(position != 0 ? position : duration);
}

// _position is left alone here; it follows the engine's own report.
void AudioMessagePlayer::seekTo(int milliseconds) {
    if (_player)
        _player->setPosition(milliseconds);
}

void AudioMessagePlayer::refresh() {
    m_button->setPlaying(_state == State::Playing);
    // While the user holds the thumb it stays where the user put it.
    if (!m_bar->isSliderDown()) {
        // The maximum goes first, because setValue() clamps to the current range: under the
        // initial 0 to 1, a value of 3000 would become 1.
        m_bar->setMaximum(barMaximum(_duration));
        m_bar->setValue(barValue(_position, _duration));
    }
    m_time->setText(timeText(_position, _duration));
}

void AudioMessagePlayer::applyTextScale() {
    // At a scale of 1.2 the 11 pixels become 13; the floor of 1 keeps the size from reaching zero.
    const int size = std::max(1, qRound(timePixelSize * Theme::textScale()));
    m_time->setStyleSheet(
        QStringLiteral("color: %1; font-size: %2px;").arg(Theme::css(m_color)).arg(size));
}
