#pragma once

#include <QAbstractButton>

// The round button of the lock screen: a large white fingerprint in a translucent white
// circle, over the header gradient.
class FingerprintButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit FingerprintButton(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
