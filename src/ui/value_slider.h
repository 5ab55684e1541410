#pragma once

#include <QPointer>
#include <QSlider>
#include <functional>

class QLabel;

// A horizontal slider in the theme's look. While the handle is held, a small bubble above it
// shows the current value as text.
class ValueSlider : public QSlider {
    Q_OBJECT
public:
    explicit ValueSlider(QWidget *parent = nullptr);
    ~ValueSlider() override;

    // How a value reads in the bubble; the plain number unless set.
    void setValueText(std::function<QString(int)> text);
    // The text for the current value.
    QString valueText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void showBubble();
    void placeBubble();

    std::function<QString(int)> m_text;
    // A child of the window rather than of the slider, so that it may stand above the slider
    // without the slider being taller than its groove needs.
    QPointer<QLabel> m_bubble;
};
