#include "conversation_list_view.h"

#include "conversation_list_model.h"
#include "conversation_tile_delegate.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

constexpr int HoldMs = 500;

} // namespace

ConversationListView::ConversationListView(QWidget *parent)
    : QListView(parent)
    , m_delegate(new ConversationTileDelegate(this)) {
    setItemDelegate(m_delegate);
    setVerticalScrollMode(ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(false);
    // Label chips wrap at the width, so a new width means new row heights.
    setResizeMode(Adjust);
    // Selection is the screen's own state, shown by the tiles; the view's would be a second.
    setSelectionMode(NoSelection);
    setEditTriggers(NoEditTriggers);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    setFrameShape(NoFrame);
    m_hold.setSingleShot(true);
    m_hold.setInterval(HoldMs);
    connect(&m_hold, &QTimer::timeout, this, [this] {
        if (!m_held.isValid())
            return;
        m_holdFired = true;
        const qint64 id = idOf(m_held);
        m_delegate->setPressedIndex({});
        emit longPressed(id);
    });
}

qint64 ConversationListView::idOf(const QModelIndex &index) const {
    return index.data(ConversationListModel::IdRole).toLongLong();
}

void ConversationListView::releaseHold() {
    m_hold.stop();
    m_held = QPersistentModelIndex();
    m_delegate->setPressedIndex({});
}

void ConversationListView::mousePressEvent(QMouseEvent *event) {
    m_delegate->setFocusRingVisible(false);
    QListView::mousePressEvent(event);
    releaseHold();
    m_holdFired = false;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid())
        return;
    if (event->button() == Qt::RightButton) {
        emit longPressed(idOf(index));
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    m_held = index;
    m_pressPos = event->position().toPoint();
    m_delegate->setPressedIndex(index);
    m_hold.start();
}

void ConversationListView::mouseMoveEvent(QMouseEvent *event) {
    QListView::mouseMoveEvent(event);
    // Moving away (scrolling by dragging, changing one's mind) is neither a tap nor a hold.
    if (m_held.isValid() && (event->position().toPoint() - m_pressPos).manhattanLength() >=
                                QApplication::startDragDistance())
        releaseHold();
}

void ConversationListView::mouseReleaseEvent(QMouseEvent *event) {
    QListView::mouseReleaseEvent(event);
    const QPersistentModelIndex held = m_held;
    releaseHold();
    if (event->button() != Qt::LeftButton || m_holdFired || !held.isValid())
        return;
    if (indexAt(event->position().toPoint()) == held)
        emit tapped(idOf(held));
}

void ConversationListView::mouseDoubleClickEvent(QMouseEvent *event) {
    // The second click of a double click taps again, as two separate clicks would.
    mousePressEvent(event);
}

void ConversationListView::keyPressEvent(QKeyEvent *event) {
    m_delegate->setFocusRingVisible(true);
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter) {
        QListView::keyPressEvent(event);
        return;
    }
    event->accept();
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    if (event->modifiers() & Qt::ShiftModifier)
        emit longPressed(idOf(current));
    else
        emit tapped(idOf(current));
}

void ConversationListView::contextMenuEvent(QContextMenuEvent *event) {
    event->accept();
    // A right click was handled when it was pressed; only the key is left to answer here.
    if (event->reason() == QContextMenuEvent::Mouse)
        return;
    const QModelIndex current = currentIndex();
    if (current.isValid())
        emit longPressed(idOf(current));
}

void ConversationListView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                       const QList<int> &roles) {
    QListView::dataChanged(topLeft, bottomRight, roles);
    // The selection mark takes width from the text, so chips may wrap onto another line.
    if (roles.isEmpty() || roles.contains(ConversationListModel::SelectingRole) ||
        roles.contains(ConversationListModel::ConversationRole))
        scheduleDelayedItemsLayout();
}
