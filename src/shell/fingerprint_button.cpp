/*
 * Paints a fixed-size round button by hand, reading the pressed and focused states of
 * QAbstractButton at each paint: pressing makes the fill more opaque, focus the outline.
 */
#include "fingerprint_button.h"

#include "ui/icons.h"

#include <QPainter>

namespace {

constexpr int diameter = 112;
constexpr int fingerprintGlyph = 64;

} // namespace

FingerprintButton::FingerprintButton(QWidget *parent)
    : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(diameter, diameter);
}

QSize FingerprintButton::sizeHint() const {
    return {diameter, diameter};
}

void FingerprintButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 2-pixel pen reaches 1 pixel outside the ellipse; an inset of 1.5 leaves half a pixel for
    // smoothing, so the widget's edge does not clip the outline.
    const QRectF circle = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    QColor fill(255, 255, 255, isDown() ? 64 : 38);
    painter.setBrush(fill);
    painter.setPen(QPen(QColor(255, 255, 255, hasFocus() ? 230 : 102), 2));
    painter.drawEllipse(circle);
    // Centred: (112 - 64) / 2 leaves 24 pixels on each side.
    const QRect iconArea((width() - fingerprintGlyph) / 2, (height() - fingerprintGlyph) / 2,
                         fingerprintGlyph, fingerprintGlyph);
    painter.drawPixmap(iconArea, Icons::pixmap(QStringLiteral("fingerprint"), Qt::white,
                                               fingerprintGlyph, devicePixelRatioF()));
}
