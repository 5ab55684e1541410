/*
 * Sizes and paints a checkable pill of text with room for one mark before it, an icon or a
 * coloured dot. The setters store the mark, then ask for a new layout as well as a repaint, since
 * a mark changes the width. sizeHint reserves the padding, mark and gap that paintEvent later
 * steps through from the left, so the two must change together.
 */
#include "chip.h"

#include "icons.h"
#include "theme.h"

#include <QEvent>
#include <QPainter>

namespace {

constexpr int paddingX = 14;
constexpr int paddingY = 6;
constexpr int iconGap = 6;

} // namespace

Chip::Chip(const QString &text, QWidget *parent)
    : QAbstractButton(parent) {
    setText(text);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    Theme::setFontRole(this, FontRole::Body);
}

void Chip::setIconName(const QString &name) {
    m_iconName = name;
    updateGeometry();
    update();
}

void Chip::setDotColor(const QColor &color) {
    m_dot = color;
    updateGeometry();
    update();
}

// The dot takes two thirds of the area's height, but at least 6. In an area 17 high at the top,
// side is 11 and the integer centre 8, so the added 0.5 makes the dot run from 3 to 14, around the
// true middle 8.5.
void Chip::paintDot(QPainter &painter, const QRect &area) const {
    const int side = std::max(6, area.height() * 2 / 3);
    const QRectF dot(area.center().x() - side / 2.0 + 0.5, area.center().y() - side / 2.0 + 0.5,
                     side, side);
    painter.setPen(QPen(m_dot.darker(130), 1));
    painter.setBrush(m_dot);
    painter.drawEllipse(dot);
}

int Chip::iconSize() const {
    return QFontMetrics(font()).height();
}

QSize Chip::sizeHint() const {
    const QFontMetrics metrics(font());
    const int icon = m_iconName.isEmpty() && !m_dot.isValid() ? 0 : iconSize() + iconGap;
    return {icon + metrics.horizontalAdvance(text()) + 2 * paddingX,
            metrics.height() + 2 * paddingY};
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
    // The focus outline straddles the path, so the inset keeps most of it inside the widget. A
    // chip 30 high gives a radius of 14.5, which makes the ends half circles.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = area.height() / 2;
    painter.setPen(hasFocus() ? QPen(Theme::deepPrimary, 1.5) : QPen(Qt::NoPen));
    painter.setBrush(isChecked() ? Theme::primary : Theme::softLavender);
    painter.drawRoundedRect(area, radius, radius);
    QRect content = rect().adjusted(paddingX, 0, -paddingX, 0);
    // An icon name wins over a dot when both are set.
    if (m_iconName.isEmpty() && m_dot.isValid()) {
        const int size = iconSize();
        paintDot(painter, QRect(content.left(), (height() - size) / 2, size, size));
        content.setLeft(content.left() + size + iconGap);
    } else if (!m_iconName.isEmpty()) {
        const int size = iconSize();
        const QColor iconColor = isChecked() ? Theme::onPrimary : Theme::primary;
        const QPixmap icon = Icons::pixmap(m_iconName, iconColor, size, devicePixelRatioF());
        painter.drawPixmap(QRect(content.left(), (height() - size) / 2, size, size), icon);
        content.setLeft(content.left() + size + iconGap);
    }
    painter.setPen(isChecked() ? Theme::onPrimary : Theme::deepPrimary);
    painter.setFont(font());
    painter.drawText(content, Qt::AlignCenter, text());
}
