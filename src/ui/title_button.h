#pragma once

#include <QAbstractButton>

// A tappable block in a title bar holding its own layout (a name, a live line, an avatar): a
// faint white highlight under the mouse or the keyboard focus.
class TitleButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TitleButton(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
};
