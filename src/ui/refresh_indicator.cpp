/*
 * Paints a white disc with a thin rim and keeps a spinner centred on it; the spinner is a child
 * widget, so it is drawn over the disc.
 */
#include "refresh_indicator.h"

#include "spinner.h"
#include "theme.h"

#include <QPainter>

namespace {

constexpr int discDiameter = 40;
constexpr int spinnerDiameter = 24;

} // namespace

RefreshIndicator::RefreshIndicator(QWidget *parent)
    : QWidget(parent)
    , m_spinner(new Spinner(this)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(m_spinner->accessibleName());
    m_spinner->setDiameter(spinnerDiameter);
}

QSize RefreshIndicator::sizeHint() const {
    return {discDiameter, discDiameter};
}

void RefreshIndicator::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Theme::borderLavender, 1));
    painter.setBrush(Qt::white);
    // Half a pixel in on each side keeps the whole rim inside the widget: at 40 wide, the line's
    // centre runs from 0.5 to 39.5.
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void RefreshIndicator::resizeEvent(QResizeEvent *) {
    const QSize side = m_spinner->sizeHint();
    m_spinner->setGeometry(
        QRect(QPoint((width() - side.width()) / 2, (height() - side.height()) / 2), side));
}
