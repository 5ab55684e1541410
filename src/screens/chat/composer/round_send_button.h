#pragma once

#include <QAbstractButton>

#include <optional>

class Spinner;

// The composer's round action: a white icon on a violet disc (send, microphone). While busy it
// is a progress indicator instead: a ring that fills with the known progress, or a turning
// spinner while the progress is unknown; it cannot be pressed then.
class RoundSendButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int diameter = 44;

    explicit RoundSendButton(QWidget *parent = nullptr);

    // The icon (a Material Icons name) and what the button does, for screen readers.
    void setAction(const QString &iconName, const QString &accessibleName);
    QString iconName() const { return m_iconName; }

    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    // The share of the work done, 0 to 1, or nothing while unknown.
    void setProgress(std::optional<qreal> progress);
    std::optional<qreal> progress() const { return m_progress; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void syncSpinner();

    QString m_iconName;
    QString m_actionName;
    bool m_busy = false;
    std::optional<qreal> m_progress;
    Spinner *m_spinner;
};
