#pragma once

#include <QObject>

class QWidget;

// Stores the window's bounds after every move and every resize, for the life of the window.
class WinStateSaver : public QObject {
    Q_OBJECT
public:
    // Watches `window` and is owned by it.
    explicit WinStateSaver(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void save();

    QWidget *m_window;
};
