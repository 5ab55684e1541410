/*
 * Draws a turning arc whose shape depends only on the progress of an endlessly looping animation.
 * Each animation step requests a repaint, and paintEvent works out angle and length from the
 * current value. Showing the widget starts the animation and hiding it stops it.
 */
#include "spinner.h"

#include "theme.h"

#include <QPainter>
#include <QVariantAnimation>

namespace {

constexpr int turnMs = 1400;

} // namespace

Spinner::Spinner(QWidget *parent)
    : QWidget(parent)
    , m_animation(new QVariantAnimation(this))
    , m_color(Theme::primary) {
    setAccessibleName(tr("Carregando"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TranslucentBackground);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(turnMs);
    // A count of -1 loops until stopped.
    m_animation->setLoopCount(-1);
    connect(m_animation, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void Spinner::setColor(const QColor &color) {
    m_color = color;
    update();
}

void Spinner::setDiameter(int pixels) {
    // Smaller values, zero and negatives included, become 8, which leaves room for the stroke.
    m_diameter = std::max(8, pixels);
    updateGeometry();
    update();
}

bool Spinner::isSpinning() const {
    return m_animation->state() == QAbstractAnimation::Running;
}

QSize Spinner::sizeHint() const {
    return {m_diameter, m_diameter};
}

void Spinner::paintEvent(QPaintEvent *) {
    const qreal progress = m_animation->currentValue().toReal();
    // A ninth of the diameter, so 4 at the default 36, but never under 2, which applies from 18
    // downwards.
    const qreal stroke = std::max(2.0, m_diameter / 9.0);
    const int side = std::min({width(), height(), m_diameter});
    QRectF ring(0, 0, side, side);
    ring.moveCenter(QRectF(rect()).center());
    // The pen is centred on the path, so the ring shrinks by half a stroke on each side; otherwise
    // its outer edge would be clipped.
    ring.adjust(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);

    // The arc turns once per cycle while its length breathes between a short and a long one,
    // which reads as activity even in a still frame.
    const qreal breath = progress < 0.5 ? progress * 2 : (1 - progress) * 2;
    // The span grows from 30 degrees at progress 0 to 270 at 0.5 and shrinks back to 30 at 1.
    const qreal span = 30 + 240 * breath;
    // Over a cycle the start falls from 90 degrees (twelve o'clock) to -630, which is the same
    // direction. With the span also back at 30, the loop restarts without a jump.
    const qreal start = 90 - progress * 720;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(m_color, stroke);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // Qt counts arcs in sixteenths of a degree, anticlockwise when positive; the minus sign makes
    // the arc run clockwise.
    painter.drawArc(ring, qRound(start * 16), qRound(-span * 16));
}

void Spinner::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    m_animation->start();
}

void Spinner::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    // Without this the timer would go on requesting updates for a hidden widget.
    m_animation->stop();
}
