/*
 * Draws an on/off switch from one number, m_position, which runs from 0 to 1. checkStateSet()
 * passes the checked state to animateTo(), which either sets m_position at once or runs the
 * animation, whose ticks write m_position and ask for a repaint. paintEvent() takes the knob's
 * place and the track's colour from m_position and does not read isChecked().
 */
#include "toggle_switch.h"

#include "theme.h"

#include <QPainter>
#include <QVariantAnimation>

namespace {

constexpr int trackWidth = 52;
constexpr int trackHeight = 32;
constexpr int knobMargin = 4;

} // namespace

ToggleSwitch::ToggleSwitch(QWidget *parent)
    : QAbstractButton(parent)
    , m_onColor(Theme::primary)
    , m_animation(new QVariantAnimation(this)) {
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_animation->setDuration(120);
    // OutCubic does not overshoot, so m_position stays within 0 and 1, the range the colour and
    // alpha sums in paintEvent() rely on.
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_position = value.toReal();
        update();
    });
}

void ToggleSwitch::setOnColor(const QColor &color) {
    m_onColor = color;
    update();
}

QSize ToggleSwitch::sizeHint() const {
    return {trackWidth, trackHeight};
}

void ToggleSwitch::checkStateSet() {
    animateTo(isChecked());
}

void ToggleSwitch::animateTo(bool on) {
    const qreal target = on ? 1.0 : 0.0;
    m_animation->stop();
    if (!isVisible()) {
        // Nothing to watch: a switch set up before it is shown starts in place.
        m_position = target;
        update();
        return;
    }
    // Starts from where the knob stands, so a change in mid-slide does not make it jump: turned
    // off at 0.6, it runs from 0.6 to 0.
    m_animation->setStartValue(m_position);
    m_animation->setEndValue(target);
    m_animation->start();
}

void ToggleSwitch::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.45);

    const QSizeF size(trackWidth, trackHeight);
    const QRectF track(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    // The track colour blends with the knob's travel, so the change is one smooth motion; the
    // pale off track keeps a faint outline to stand out from the page.
    const QColor off = Theme::softLavender;
    const QColor trackColor =
        QColor::fromRgbF(off.redF() + (m_onColor.redF() - off.redF()) * m_position,
                         off.greenF() + (m_onColor.greenF() - off.greenF()) * m_position,
                         off.blueF() + (m_onColor.blueF() - off.blueF()) * m_position);
    QColor outline = Theme::mutedGrey;
    outline.setAlphaF(0.45 * (1.0 - m_position));
    painter.setPen(QPen(outline, 1));
    painter.setBrush(trackColor);
    // Half a pixel inwards, so that the one-pixel outline stays inside the track.
    const QRectF edge = track.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(edge, edge.height() / 2, edge.height() / 2);

    // With the sizes above the knob is 32 - 8 = 24 wide and travels 52 - 8 - 24 = 20, so at 0.5 it
    // stands 4 + 10 = 14 from the track's left end.
    const qreal knob = track.height() - 2 * knobMargin;
    const qreal travel = track.width() - 2 * knobMargin - knob;
    const QRectF knobRect(track.left() + knobMargin + travel * m_position, track.top() + knobMargin,
                          knob, knob);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 30)); // a soft shadow lifts the white knob off a pale track
    painter.drawEllipse(knobRect.translated(0, 1));
    painter.setBrush(QColor(Qt::white));
    painter.drawEllipse(knobRect);

    if (hasFocus()) {
        QColor ring = m_onColor;
        ring.setAlphaF(0.5);
        painter.setPen(QPen(ring, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(track.adjusted(1, 1, -1, -1), track.height() / 2 - 1,
                                track.height() / 2 - 1);
    }
}
