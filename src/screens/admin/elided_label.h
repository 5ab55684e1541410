#pragma once

#include <QLabel>

// A one-line label that cuts its text with an ellipsis when the room it gets is too narrow,
// instead of widening its row. text() stays the whole text.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString &text = {}, QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
