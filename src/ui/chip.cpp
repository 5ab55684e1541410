#include "chip.h"

#include "theme.h"

#include <QEvent>
#include <QPainter>

namespace {

constexpr int paddingX = 14;
constexpr int paddingY = 6;

} // namespace

Chip::Chip(const QString &text, QWidget *parent)
    : QAbstractButton(parent) {
    setText(text);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    Theme::setFontRole(this, FontRole::Body);
}

QSize Chip::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 2 * paddingX, metrics.height() + 2 * paddingY};
}

void Chip::changeEvent(QEvent *event) {
    // The text scale reaches the chip as a new font through the stylesheet.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QAbstractButton::changeEvent(event);
}

void Chip::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.5);
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = area.height() / 2;
    painter.setPen(hasFocus() ? QPen(Theme::deepPrimary, 1.5) : QPen(Qt::NoPen));
    painter.setBrush(isChecked() ? Theme::primary : Theme::softLavender);
    painter.drawRoundedRect(area, radius, radius);
    painter.setPen(isChecked() ? Theme::onPrimary : Theme::deepPrimary);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}
