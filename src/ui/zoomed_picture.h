#pragma once

#include <QImage>
#include <QWidget>

// A picture drawn at a zoom factor, as large as the zoom makes it. Only the part on screen is
// painted, so a large picture at a high zoom costs no scaled copy in memory.
class ZoomedPicture : public QWidget {
    Q_OBJECT
public:
    explicit ZoomedPicture(QWidget *parent = nullptr);

    void setImage(const QImage &image);
    const QImage &image() const { return m_image; }
    void setZoom(qreal zoom);
    qreal zoom() const { return m_zoom; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    qreal m_zoom = 1;
};
