#pragma once

#include <QAbstractButton>
#include <QColor>

class QVariantAnimation;

// The theme's on/off switch: a rounded track with a white knob that slides across. It is
// checkable from the start and reads as a check box to assistive technology.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget *parent = nullptr);

    // Colour of the track while on; the theme's primary unless set.
    void setOnColor(const QColor &color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void checkStateSet() override;

private:
    void animateTo(bool on);

    QColor m_onColor;
    QVariantAnimation *m_animation;
    qreal m_position = 0.0; // 0 = knob at the left (off), 1 = at the right (on)
};
