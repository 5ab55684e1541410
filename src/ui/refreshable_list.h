#pragma once

#include <QCoroTask>
#include <QWidget>

#include <functional>

class QAbstractScrollArea;
class QMouseEvent;
class QTimer;
class QWheelEvent;
class RefreshIndicator;

// Pull-to-refresh around a scroll area (a QScrollArea, a QListView...). Pulling the content
// down past a threshold while it is at its top, by a mouse drag on the viewport or by
// scrolling up with the wheel or touchpad, runs the refresh; so does F5 while the focus is
// inside. A spinner shows at the top until the refresh ends, and a refresh never starts while
// another one runs.
class RefreshableList : public QWidget {
    Q_OBJECT
public:
    using Refresh = std::function<QCoro::Task<void>()>;

    // Takes ownership of the view.
    explicit RefreshableList(QAbstractScrollArea *view, QWidget *parent = nullptr);
    ~RefreshableList() override;

    void setRefresh(Refresh refresh);
    QAbstractScrollArea *view() const { return m_view; }
    bool isRefreshing() const { return m_refreshing; }
    // How far the content must be pulled down to refresh, in logical pixels.
    static constexpr int threshold = 64;

public slots:
    // Runs the refresh unless one runs already; shows the indicator until it ends.
    void refresh();

signals:
    void refreshFinished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> run();
    bool atTop() const;
    bool insideViewport(QObject *object) const;
    bool mouseFilter(QObject *watched, QMouseEvent *event);
    bool wheelFilter(QWheelEvent *event);
    void cancelPress(QObject *receiver);
    void setPull(int distance);
    void placeIndicator();

    QAbstractScrollArea *m_view;
    RefreshIndicator *m_indicator;
    QTimer *m_wheelIdle;
    Refresh m_refresh;
    bool m_refreshing = false;
    // Mouse drag: where the press was (when it was at the top) and whether it turned into a pull.
    bool m_pressed = false;
    bool m_pulling = false;
    int m_pressY = 0;
    // How far the content is pulled down now (drag or accumulated wheel).
    int m_pull = 0;
    // Wheel: the pull gathered in this gesture, and whether the gesture began at the top (one
    // that scrolled up to the top is no pull).
    qreal m_wheelPull = 0;
    bool m_wheelArmed = true;
};
