// The bubble's shadow drawn from its cached picture in nine pieces must look like the shadow
// stroked in place around the same outline, at any size, corner set and pixel ratio.
#include "widgets/bubble_shape.h"

#include <QPainter>
#include <QPen>
#include <QtTest>

#include <algorithm>

class TestBubbleShape : public QObject {
    Q_OBJECT
private slots:
    void piecesMatchStrokes_data();
    void piecesMatchStrokes();
};

namespace {

QImage canvas(qreal ratio) {
    QImage image(QSize(320, 200) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    return image;
}

// The look: faint strokes of 4, 3, 2 and 1 pixels around the outline one pixel down.
void strokeReference(QPainter *painter, const QRect &bubble, int top, int left, int right) {
    const QPainterPath below = BubbleShape::path(QRectF(bubble), top, left, right).translated(0, 1);
    QColor faint(Qt::black);
    faint.setAlphaF(0.01);
    painter->setBrush(Qt::NoBrush);
    for (int spread : {4, 3, 2, 1}) {
        painter->setPen(QPen(faint, spread));
        painter->drawPath(below);
    }
}

int largestDifference(const QImage &a, const QImage &b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q)),
                                qAbs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

} // namespace

void TestBubbleShape::piecesMatchStrokes_data() {
    QTest::addColumn<QRect>("bubble");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("bottomLeft");
    QTest::addColumn<int>("bottomRight");
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("incoming") << QRect(20, 30, 180, 64) << 16 << 4 << 16 << 1.0;
    QTest::newRow("tall and narrow") << QRect(13, 7, 41, 170) << 16 << 4 << 16 << 1.0;
    QTest::newRow("larger text") << QRect(40, 20, 250, 90) << 24 << 6 << 24 << 1.0;
    QTest::newRow("high density") << QRect(20, 30, 180, 64) << 16 << 4 << 16 << 2.0;
    // Smaller than the cached picture: stroked in place.
    QTest::newRow("tiny") << QRect(50, 50, 30, 20) << 16 << 4 << 16 << 1.0;
}

void TestBubbleShape::piecesMatchStrokes() {
    QFETCH(QRect, bubble);
    QFETCH(int, top);
    QFETCH(int, bottomLeft);
    QFETCH(int, bottomRight);
    QFETCH(qreal, ratio);

    QImage expected = canvas(ratio);
    {
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::Antialiasing);
        strokeReference(&painter, bubble, top, bottomLeft, bottomRight);
    }
    QImage drawn = canvas(ratio);
    BubbleShape shape;
    {
        QPainter painter(&drawn);
        painter.setRenderHint(QPainter::Antialiasing);
        // Twice: the second comes from the picture kept by the first.
        shape.paintShadow(&painter, bubble, top, bottomLeft, bottomRight);
    }
    QImage again = canvas(ratio);
    {
        QPainter painter(&again);
        painter.setRenderHint(QPainter::Antialiasing);
        shape.paintShadow(&painter, bubble, top, bottomLeft, bottomRight);
    }
    QVERIFY(expected != canvas(ratio)); // the reference does draw a shadow
    // Blending the four strokes once into a picture rounds differently from blending them
    // one by one onto the page: a step of one in a channel is the same look.
    QVERIFY2(largestDifference(expected, drawn) <= 2,
             qPrintable(QString::number(largestDifference(expected, drawn))));
    QCOMPARE(again, drawn);
}

QTEST_MAIN(TestBubbleShape)
#include "tst_bubble_shape.moc"
