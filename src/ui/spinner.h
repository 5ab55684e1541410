#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

// A circular indeterminate progress indicator: an arc that turns while the spinner is shown
// and costs nothing while hidden.
class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(QWidget *parent = nullptr);

    // Theme::primary until set.
    void setColor(const QColor &color);
    QColor color() const { return m_color; }
    // 36 logical pixels until set.
    void setDiameter(int pixels);
    int diameter() const { return m_diameter; }
    bool isSpinning() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QVariantAnimation *m_animation;
    QColor m_color;
    int m_diameter = 36;
};
