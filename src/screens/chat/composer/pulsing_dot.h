#pragma once

#include <QWidget>

class QVariantAnimation;

// The red dot of a running recording: its opacity breathes from 0.3 to 1.0 and back, 800 ms
// each way, while it is on screen. The animation is made on first show.
class PulsingDot : public QWidget {
    Q_OBJECT
public:
    static constexpr int diameter = 12;

    explicit PulsingDot(QWidget *parent = nullptr);

    qreal opacity() const;
    bool isPulsing() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QVariantAnimation *_c = nullptr;
};
