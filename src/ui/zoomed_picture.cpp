/*
 * Paints an image scaled by m_zoom; setImage() and setZoom() both resize the widget, so its size
 * follows the scaled picture.
 */
#include "zoomed_picture.h"

#include <QPaintEvent>
#include <QPainter>

ZoomedPicture::ZoomedPicture(QWidget *parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void ZoomedPicture::setImage(const QImage &image) {
    m_image = image;
    resize(sizeHint());
    update();
}

void ZoomedPicture::setZoom(qreal zoom) {
    m_zoom = zoom;
    resize(sizeHint());
    update();
}

QSize ZoomedPicture::sizeHint() const {
    // At least 1 by 1, even without an image.
    return (QSizeF(m_image.size()) * m_zoom).toSize().expandedTo(QSize(1, 1));
}

void ZoomedPicture::paintEvent(QPaintEvent *event) {
    if (m_image.isNull())
        return;
    QPainter painter(this);
    // From a zoom of 4 on, pixels are drawn as hard-edged blocks.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, m_zoom < 4);
    painter.setClipRect(event->rect());
    painter.drawImage(QRectF(QPointF(), QSizeF(m_image.size()) * m_zoom), m_image);
}
