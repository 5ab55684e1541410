#include "form_combo_box.h"

#include <QWheelEvent>

FormComboBox::FormComboBox(QWidget *parent)
    : QComboBox(parent) {
    // A drop-down's own policy takes the focus on a wheel turn, which would let the turn in.
    setFocusPolicy(Qt::StrongFocus);
}

void FormComboBox::wheelEvent(QWheelEvent *event) {
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}
