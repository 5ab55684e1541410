/*
 * Paints a dot whose opacity follows a looping animation. Showing the widget starts the animation,
 * hiding it stops it, and each new value asks for a repaint that reads the opacity back.
 */
#include "pulsing_dot.h"

#include "theme.h"

#include <QPainter>
#include <QVariantAnimation>

namespace {

constexpr int halfCycleMs = 800;
constexpr qreal faint = 0.3;

} // namespace

PulsingDot::PulsingDot(QWidget *parent)
    : QWidget(parent) {
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TranslucentBackground);
}

qreal PulsingDot::opacity() const {
    return _c ? _c->currentValue().toReal() : 1.0;
}

bool PulsingDot::isPulsing() const {
    return _c && _c->state() == QAbstractAnimation::Running;
}

QSize PulsingDot::sizeHint() const {
    return {diameter, diameter};
}

void PulsingDot::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (!_c) {
        _c = new QVariantAnimation(this);
        _c->setDuration(2 * halfCycleMs);
        _c->setStartValue(faint);
        // The peak lies halfway through the 1600 ms loop; since the loop ends at the value it
        // starts with, the repeat shows no jump.
        _c->setKeyValueAt(0.5, 1.0);
        _c->setEndValue(faint);
        _c->setLoopCount(-1);
        connect(_c, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    }
    _c->start();
}

void PulsingDot::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    // A hidden dot needs no ticks; the next show starts again from the faint end.
    if (_c)
        _c->stop();
}

void PulsingDot::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity());
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::danger);
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}
