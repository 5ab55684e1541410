/*
 * Watches a list's viewport through an event filter, freezing the model's order on pointer events
 * and releasing it on leave or when a single-shot timer runs out.
 */
#include "hover_order_hold.h"

#include "widgets/conversation_list_model.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

HoverOrderHold::HoverOrderHold(QWidget *viewport, ConversationListModel *model, int restMs)
    : QObject(viewport)
    , m_model(model)
    , m_rest(new QTimer(this)) {
    m_rest->setSingleShot(true);
    m_rest->setInterval(restMs);
    connect(m_rest, &QTimer::timeout, this, [this] { m_model->setOrderFrozen(false); });
    // Without tracking, moves arrive only while a button is held, so hovering would not renew the
    // hold.
    viewport->setMouseTracking(true);
    viewport->installEventFilter(this);
}

bool HoverOrderHold::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::MouseMove:
    case QEvent::HoverMove:
        m_model->setOrderFrozen(true);
        m_rest->start();
        break;
    case QEvent::Leave:
        m_rest->stop();
        m_model->setOrderFrozen(false);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
