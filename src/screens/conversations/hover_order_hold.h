#pragma once

#include <QObject>

class ConversationListModel;
class QTimer;
class QWidget;

// Keeps a list's rows in place while the pointer is over it, so that the row about to be
// clicked is the one the agent aimed at: the order changes wait until the pointer leaves or
// rests for a while.
class HoverOrderHold : public QObject {
    Q_OBJECT
public:
    HoverOrderHold(QWidget *viewport, ConversationListModel *model, int restMs = 2000);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ConversationListModel *m_model;
    QTimer *m_rest;
};
