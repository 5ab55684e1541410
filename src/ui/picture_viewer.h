#pragma once

#include <QUrl>
#include <QWidget>

class QLabel;
class QScrollArea;
class QToolButton;
class Spinner;
class ZoomedPicture;

// A window of its own for one picture of a message: fitted to the window at first, zoomed with
// the buttons, Ctrl and the wheel or the keys (+, -, 0 to fit, 1 for the real size), dragged
// around when larger than the window, and saved where the agent chooses. One window per
// picture: asking again for a picture already open brings its window forward.
class PictureViewer : public QWidget {
    Q_OBJECT
public:
    // Opens (or raises) the window of the picture at `url`, named `name`, over `parent`'s window;
    // `referrer` is the chat server that offered it.
    static PictureViewer *open(const QUrl &url, const QString &name, const QUrl &referrer,
                               QWidget *parent);

    static constexpr qreal minZoom = 0.05;
    static constexpr qreal maxZoom = 8;

    QUrl url() const { return m_url; }
    bool isLoaded() const;
    bool failed() const;
    // The zoom now; 1 is the picture's real size.
    qreal zoom() const;
    bool isFitted() const { return m_fitted; }
    void zoomIn();
    void zoomOut();
    void fitToWindow();
    void showRealSize();
    void saveAs();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PictureViewer(const QUrl &url, const QString &name, const QUrl &referrer, QWidget *parent);
    void load();
    void show(const QImage &image);
    void setZoom(qreal zoom, const QPointF &anchor = {-1, -1});
    qreal fittedZoom() const;
    void refreshControls();

    const QUrl m_url;
    const QString m_name;
    const QUrl m_referrer;
    QScrollArea *m_scroll;
    ZoomedPicture *m_picture;
    Spinner *m_spinner;
    QLabel *m_message;
    QLabel *m_zoomText;
    QToolButton *m_zoomOut;
    QToolButton *m_zoomIn;
    QToolButton *m_fit;
    QToolButton *m_realSize;
    QToolButton *m_save;
    bool m_fitted = true;
    bool m_failed = false;
    QPoint m_dragFrom;
};
