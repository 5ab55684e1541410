#pragma once

#include "route.h"

#include <QWidget>

#include <optional>

// A scrim over everything beneath it with one dialog, bottom sheet or drawer on top of it,
// placed as its kind wants: a dialog centred, a sheet along the bottom edge, a drawer along the
// left edge. It covers its parent entirely, so nothing beneath it can be clicked.
class RouteOverlay : public QWidget {
    Q_OBJECT
public:
    RouteOverlay(Route::Kind kind, QWidget *content, qreal maxHeightFraction, QWidget *parent);

    QWidget *content() const { return m_content; }
    // A sheet shown as a popover beside `anchor` (in this overlay's coordinates) rather than
    // along the bottom edge: under it, or over it where there is more room, with the arrow
    // keys moving between its choices.
    void setAnchor(const QRect &anchor);
    bool isPopover() const { return m_anchor.has_value(); }

signals:
    // A press on the scrim, outside the content.
    void outsideClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QRect contentGeometry() const;

    Route::Kind m_kind;
    QWidget *m_content;
    qreal m_maxHeightFraction;
    std::optional<QRect> m_anchor;
};
