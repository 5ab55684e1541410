#pragma once

#include <QPainterPath>
#include <QPixmap>
#include <QRect>

class QPainter;

// The outline of a message bubble (a rounded rectangle whose bottom corners have their own
// radii) and its soft shadow. The shadow is a stack of faint wide strokes; stroked in place for
// every bubble on every repaint it cost most of a scroll step, so it is stroked once around a
// small bubble of the same corners and then drawn from that picture in nine pieces: its corners
// as they are, its straight edges stretched along themselves, where the shadow does not change.
class BubbleShape {
public:
    static QPainterPath path(const QRectF &rect, qreal top, qreal bottomLeft, qreal bottomRight);

    // The shadow of the bubble in `bubble`, one pixel below it and spreading a little around.
    void paintShadow(QPainter *painter, const QRect &bubble, int top, int bottomLeft,
                     int bottomRight);

private:
    static void strokeShadow(QPainter *painter, const QPainterPath &outline);

    QPixmap m_picture;
    int m_top = -1;
    int m_bottomLeft = -1;
    int m_bottomRight = -1;
    qreal m_ratio = 0;
};
