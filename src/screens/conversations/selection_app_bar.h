#pragma once

#include "ui/app_bar.h"

class QToolButton;

// The title bar of the conversation list while conversations are selected: a close action,
// how many are selected, and the three bulk actions, which only act on a selection of one or
// more.
class SelectionAppBar : public AppBar {
    Q_OBJECT
public:
    explicit SelectionAppBar(QWidget *parent = nullptr);

    void setCount(int selected);

signals:
    void closeRequested();
    void transferRequested();
    void snoozeRequested();
    void resolveRequested();

private:
    QToolButton *m_transfer;
    QToolButton *m_snooze;
    QToolButton *m_resolve;
};
