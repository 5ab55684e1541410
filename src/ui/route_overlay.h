#pragma once

#include "route.h"

#include <QWidget>

// A scrim over everything beneath it with one dialog, bottom sheet or drawer on top of it,
// placed as its kind wants: a dialog centred, a sheet along the bottom edge, a drawer along the
// left edge. It covers its parent entirely, so nothing beneath it can be clicked.
class RouteOverlay : public QWidget {
    Q_OBJECT
public:
    RouteOverlay(Route::Kind kind, QWidget *content, qreal maxHeightFraction, QWidget *parent);

    QWidget *content() const { return m_content; }

signals:
    // A press on the scrim, outside the content.
    void outsideClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    QRect contentGeometry() const;

    Route::Kind m_kind;
    QWidget *m_content;
    qreal m_maxHeightFraction;
};
