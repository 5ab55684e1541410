/*
 * Answers a screen reader's questions about one timeline row by asking the view and the model
 * afresh each time, so no text, geometry or state is cached here. The view is held weakly and the
 * row by a persistent index, which follows its message when rows are inserted above. isValid()
 * tests both, and the queries that need the row give an empty or invalid answer once either is
 * gone. Actions are carried out on the view, through its current index, its focus and its
 * longPressed signal.
 */
#include "chat_timeline_row_accessible.h"

#include "chat_timeline_view.h"

#include <QWindow>

ChatTimelineRowAccessible::ChatTimelineRowAccessible(ChatTimelineView *view,
                                                     const QModelIndex &index)
    : m_view(view)
    , m_index(index) {}

bool ChatTimelineRowAccessible::isValid() const {
    return m_view && m_index.isValid();
}

QWindow *ChatTimelineRowAccessible::window() const {
    return m_view ? m_view->window()->windowHandle() : nullptr;
}

QAccessibleInterface *ChatTimelineRowAccessible::parent() const {
    return m_view ? QAccessible::queryAccessibleInterface(m_view) : nullptr;
}

QString ChatTimelineRowAccessible::text(QAccessible::Text kind) const {
    if (!isValid())
        return {};
    switch (kind) {
    case QAccessible::Name:
        return m_index.data(Qt::AccessibleTextRole).toString();
    case QAccessible::Description:
        return m_index.data(Qt::AccessibleDescriptionRole).toString();
    default:
        return {};
    }
}

QRect ChatTimelineRowAccessible::rect() const {
    if (!isValid())
        return {};
    const QRect row = m_view->visualRect(m_index);
    return QRect(m_view->viewport()->mapToGlobal(row.topLeft()), row.size());
}

QAccessible::State ChatTimelineRowAccessible::state() const {
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    state.focusable = true;
    state.focused = m_view->hasFocus() && m_view->currentIndex() == m_index;
    // Both rectangles are in viewport coordinates, and a row that shows even partly counts as on
    // screen.
    state.offscreen = !m_view->viewport()->rect().intersects(m_view->visualRect(m_index));
    return state;
}

void *ChatTimelineRowAccessible::interface_cast(QAccessible::InterfaceType type) {
    // The static_cast matters: the action interface is the second base class, so its address
    // differs from the object's, and a void pointer built from plain `this` would lose that
    // adjustment.
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface *>(this);
    return nullptr;
}

QStringList ChatTimelineRowAccessible::actionNames() const {
    return {showMenuAction(), setFocusAction()};
}

void ChatTimelineRowAccessible::doAction(const QString &name) {
    if (!isValid())
        return;
    if (name == showMenuAction()) {
        m_view->setCurrentIndex(m_index);
        emit m_view->longPressed(m_index);
    } else if (name == setFocusAction()) {
        m_view->setFocus(Qt::OtherFocusReason);
        m_view->setCurrentIndex(m_index);
    }
}

QStringList ChatTimelineRowAccessible::keyBindingsForAction(const QString &name) const {
    if (name == showMenuAction())
        return {QStringLiteral("Return"), QStringLiteral("Menu")};
    return {};
}
