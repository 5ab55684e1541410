/*
 * Paints a round button from one colour and the m_playing flag, which picks both the icon and the
 * accessible name. A click does not change the flag here; the owner does so through setPlaying().
 */
#include "audio_play_button.h"

#include "ui/icons.h"

#include <QPainter>

namespace {

constexpr int playGlyph = 22;
constexpr qreal discOpacity = 0.18;

} // namespace

AudioPlayButton::AudioPlayButton(const QColor &color, QWidget *parent)
    : QAbstractButton(parent)
    , m_color(color) {
    setFixedSize(diameter, diameter);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Reproduzir áudio"));
}

void AudioPlayButton::setPlaying(bool playing) {
    // Repeated calls with the same state cost no repaint.
    if (playing == m_playing)
        return;
    m_playing = playing;
    setAccessibleName(playing ? tr("Pausar áudio") : tr("Reproduzir áudio"));
    update();
}

QString AudioPlayButton::iconName() const {
    return m_playing ? QStringLiteral("pause") : QStringLiteral("play_arrow");
}

QSize AudioPlayButton::sizeHint() const {
    return {diameter, diameter};
}

void AudioPlayButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor disc = m_color;
    // Scales the colour's own alpha: 0.5 becomes 0.5 * 0.18 = 0.09.
    disc.setAlphaF(m_color.alphaF() * discOpacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(disc);
    painter.drawEllipse(rect());
    if (hasFocus()) {
        painter.setPen(QPen(m_color, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    const QPixmap icon = Icons::pixmap(iconName(), m_color, playGlyph, devicePixelRatioF());
    // The pixmap's size is in device pixels, the widget's in logical ones: 44 at a ratio of 2
    // counts as 22.
    const QSizeF logical = QSizeF(icon.size()) / icon.devicePixelRatio();
    painter.drawPixmap(QPointF((width() - logical.width()) / 2, (height() - logical.height()) / 2),
                       icon);
}
