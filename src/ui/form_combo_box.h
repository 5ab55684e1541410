#pragma once

#include <QComboBox>

// A drop-down inside a form that scrolls: the mouse wheel changes its value only while it has
// the focus. Otherwise the wheel passes to the form, which scrolls, and a value the agent only
// rolled over is never what a save writes.
class FormComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit FormComboBox(QWidget *parent = nullptr);

protected:
    void wheelEvent(QWheelEvent *event) override;
};
