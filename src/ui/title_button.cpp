/*
 * A button that takes its size from the layout placed inside it and paints only a highlight behind
 * those children.
 */
#include "title_button.h"

#include <QLayout>
#include <QPainter>

TitleButton::TitleButton(QWidget *parent)
    : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    // Reached by Tab only: a mouse click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
}

QSize TitleButton::sizeHint() const {
    return layout() ? layout()->sizeHint() : QSize();
}

void TitleButton::paintEvent(QPaintEvent *) {
    if (!hasFocus() && !underMouse())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 30));
    painter.drawRoundedRect(rect(), 10, 10);
}

void TitleButton::enterEvent(QEnterEvent *) {
    // The highlight depends on underMouse(), so entering and leaving must each request a repaint.
    update();
}

void TitleButton::leaveEvent(QEvent *) {
    update();
}
