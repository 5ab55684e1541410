#include "bubble_shape.h"

#include <QPainter>
#include <QPen>

namespace {

// Room around the bubble that the widest stroke, one pixel down, can reach.
constexpr int Margin = 4;

QColor faintBlack() {
    QColor color(Qt::black);
    color.setAlphaF(0.01);
    return color;
}

} // namespace

QPainterPath BubbleShape::path(const QRectF &r, qreal top, qreal bottomLeft, qreal bottomRight) {
    QPainterPath path;
    path.moveTo(r.left() + top, r.top());
    path.lineTo(r.right() - top, r.top());
    path.arcTo(QRectF(r.right() - 2 * top, r.top(), 2 * top, 2 * top), 90, -90);
    path.lineTo(r.right(), r.bottom() - bottomRight);
    path.arcTo(QRectF(r.right() - 2 * bottomRight, r.bottom() - 2 * bottomRight, 2 * bottomRight,
                      2 * bottomRight),
               0, -90);
    path.lineTo(r.left() + bottomLeft, r.bottom());
    path.arcTo(QRectF(r.left(), r.bottom() - 2 * bottomLeft, 2 * bottomLeft, 2 * bottomLeft), 270,
               -90);
    path.lineTo(r.left(), r.top() + top);
    path.arcTo(QRectF(r.left(), r.top(), 2 * top, 2 * top), 180, -90);
    path.closeSubpath();
    return path;
}

// A soft edge one pixel down: widening strokes whose faint alphas add up towards the bubble,
// the look of a small blur without an offscreen pass per row.
void BubbleShape::strokeShadow(QPainter *painter, const QPainterPath &outline) {
    const QPainterPath below = outline.translated(0, 1);
    painter->setBrush(Qt::NoBrush);
    for (int spread : {4, 3, 2, 1}) {
        painter->setPen(QPen(faintBlack(), spread));
        painter->drawPath(below);
    }
}

void BubbleShape::paintShadow(QPainter *painter, const QRect &bubble, int top, int bottomLeft,
                              int bottomRight) {
    // Corner boxes: each side's largest radius and one pixel more, for the outline is one pixel
    // down; between them the one straight pixel that is stretched.
    const int left = qMax(top, bottomLeft) + 1;
    const int right = qMax(top, bottomRight) + 1;
    const int bottom = qMax(bottomLeft, bottomRight) + 1;
    const int topBox = top + 1;
    const QSize sample(left + right + 1, topBox + bottom + 1);
    if (bubble.width() < sample.width() || bubble.height() < sample.height()) {
        strokeShadow(painter, path(QRectF(bubble), top, bottomLeft, bottomRight));
        return;
    }

    const qreal ratio = painter->device()->devicePixelRatioF();
    if (m_picture.isNull() || top != m_top || bottomLeft != m_bottomLeft ||
        bottomRight != m_bottomRight || ratio != m_ratio) {
        m_top = top;
        m_bottomLeft = bottomLeft;
        m_bottomRight = bottomRight;
        m_ratio = ratio;
        m_picture =
            QPixmap(QSize(sample.width() + 2 * Margin, sample.height() + 2 * Margin) * ratio);
        m_picture.setDevicePixelRatio(ratio);
        m_picture.fill(Qt::transparent);
        QPainter picture(&m_picture);
        picture.setRenderHint(QPainter::Antialiasing);
        strokeShadow(&picture, path(QRectF(QRect(QPoint(Margin, Margin), sample)), top, bottomLeft,
                                    bottomRight));
    }

    // Nine pieces in logical pixels: fixed corners, edges stretched along themselves.
    const int xs[] = {0, Margin + left, Margin + left + 1, sample.width() + 2 * Margin};
    const int ys[] = {0, Margin + topBox, Margin + topBox + 1, sample.height() + 2 * Margin};
    const QRect outer = bubble.adjusted(-Margin, -Margin, Margin, Margin);
    const int xd[] = {outer.left(), bubble.left() + left, bubble.right() + 1 - right,
                      outer.right() + 1};
    const int yd[] = {outer.top(), bubble.top() + topBox, bubble.bottom() + 1 - bottom,
                      outer.bottom() + 1};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (row == 1 && column == 1)
                continue; // under the bubble
            const QRectF source(xs[column] * ratio, ys[row] * ratio,
                                (xs[column + 1] - xs[column]) * ratio,
                                (ys[row + 1] - ys[row]) * ratio);
            const QRect target(xd[column], yd[row], xd[column + 1] - xd[column],
                               yd[row + 1] - yd[row]);
            painter->drawPixmap(target, m_picture, source);
        }
    }
}
