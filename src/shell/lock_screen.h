#pragma once

#include <QWidget>

class FingerprintButton;

// What the window shows while the app is locked: the logo, "Voro RUV", "App bloqueado" and the
// fingerprint button that asks for a verification again, on the header gradient.
class LockScreen : public QWidget {
    Q_OBJECT
public:
    explicit LockScreen(QWidget *parent = nullptr);

    FingerprintButton *fingerprintButton() const { return m_fingerprint; }

signals:
    void unlockRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    FingerprintButton *m_fingerprint;
};
