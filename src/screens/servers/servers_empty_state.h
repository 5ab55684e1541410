#pragma once

#include <QWidget>

// What the servers screen shows when no server is stored: the logo, two lines on what to do
// and a button that adds a server.
class ServersEmptyState : public QWidget {
    Q_OBJECT
public:
    explicit ServersEmptyState(QWidget *parent = nullptr);

signals:
    void addRequested();
};
