#pragma once

#include <QColor>
#include <QLabel>

#include <chrono>

class Navigator;
class QPushButton;

// A transient message bar at the bottom of the window: white text on green for a success, on
// red for a failure, gone after a few seconds. It belongs to the window, above the navigator's
// routes, so one shown just before a screen closes stays visible over the screen below. A new
// toast replaces the one on show.
class Toast : public QLabel {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultDuration{4000};

    // In the window of the current navigator; null when there is none yet.
    static Toast *success(const QString &text,
                          std::chrono::milliseconds duration = defaultDuration);
    static Toast *failure(const QString &text,
                          std::chrono::milliseconds duration = defaultDuration);
    static Toast *showMessage(const QString &text, const QColor &background,
                              std::chrono::milliseconds duration = defaultDuration);
    // In the window of `from`, the screen where the action came from (a chat's own window, for
    // one); the current navigator's when it is null.
    static Toast *success(const QWidget *from, const QString &text,
                          std::chrono::milliseconds duration = defaultDuration);
    static Toast *failure(const QWidget *from, const QString &text,
                          std::chrono::milliseconds duration = defaultDuration);
    // In the given top-level window.
    static Toast *showIn(QWidget *window, const QString &text, const QColor &background,
                         std::chrono::milliseconds duration = defaultDuration);

    QColor background() const { return m_background; }
    // A button at the end of the toast for the one thing to do next; the toast then takes the
    // clicks that land on it.
    QPushButton *addAction(const QString &label);
    QPushButton *action() const { return m_action; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static Toast *showOver(Navigator *navigator, const QString &text, const QColor &background,
                           std::chrono::milliseconds duration);
    Toast(const QString &text, const QColor &background, QWidget *window);
    void place();

    QColor m_background;
    QPushButton *m_action = nullptr;
};
