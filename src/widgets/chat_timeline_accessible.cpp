/*
 * Presents the timeline to assistive technology as a list with one child per model row. install()
 * registers the factory that makes this object for a view. child() makes row objects on demand and
 * keeps their ids in m_rows under the message id; childAt() and focusChild() find a row through
 * the view and fetch it by way of child(), so they share that cache.
 */
#include "chat_timeline_accessible.h"

#include "chat_timeline_model.h"
#include "chat_timeline_row_accessible.h"
#include "chat_timeline_view.h"

namespace {

QAccessibleInterface *timelineFactory(const QString &className, QObject *object) {
    if (className == QLatin1String("ChatTimelineView"))
        if (auto *view = qobject_cast<ChatTimelineView *>(object))
            return new ChatTimelineAccessible(view);
    // Null lets Qt go on to other factories.
    return nullptr;
}

} // namespace

ChatTimelineAccessible::ChatTimelineAccessible(ChatTimelineView *view)
    : QAccessibleWidget(view, QAccessible::List) {}

ChatTimelineAccessible::~ChatTimelineAccessible() {
    forgetRows();
}

void ChatTimelineAccessible::install() {
    // The static initialiser runs once, so repeated calls register one factory.
    static const bool installed = [] {
        QAccessible::installFactory(timelineFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

ChatTimelineView *ChatTimelineAccessible::view() const {
    return static_cast<ChatTimelineView *>(widget());
}

// QAccessible owns registered interfaces, so they are deleted through it by id.
void ChatTimelineAccessible::forgetRows() const {
    for (const QAccessible::Id id : std::as_const(m_rows))
        QAccessible::deleteAccessibleInterface(id);
    m_rows.clear();
}

int ChatTimelineAccessible::childCount() const {
    const QAbstractItemModel *model = view()->model();
    return model ? model->rowCount() : 0;
}

QAccessibleInterface *ChatTimelineAccessible::child(int index) const {
    const QAbstractItemModel *model = view()->model();
    if (!model || index < 0 || index >= model->rowCount())
        return nullptr;
    const QModelIndex row = model->index(index, 0);
    const qint64 message = row.data(ChatTimelineModel::IdRole).toLongLong();
    if (const auto found = m_rows.constFind(message); found != m_rows.cend()) {
        auto *known =
            static_cast<ChatTimelineRowAccessible *>(QAccessible::accessibleInterface(*found));
        // A cached object is reused only while it is valid and at the index asked for; otherwise
        // it is deleted and replaced, which ends pointers to it handed out earlier.
        if (known && known->isValid() && known->row() == index)
            return known;
        QAccessible::deleteAccessibleInterface(*found);
        m_rows.remove(message);
    }
    auto *created = new ChatTimelineRowAccessible(view(), row);
    m_rows.insert(message, QAccessible::registerAccessibleInterface(created));
    return created;
}

int ChatTimelineAccessible::indexOfChild(const QAccessibleInterface *child) const {
    // The cast follows a match in m_rows, so it is applied only to row objects made by child();
    // other interfaces give -1.
    for (const QAccessible::Id id : std::as_const(m_rows))
        if (QAccessible::accessibleInterface(id) == child)
            return static_cast<const ChatTimelineRowAccessible *>(child)->row();
    return -1;
}

QAccessibleInterface *ChatTimelineAccessible::childAt(int x, int y) const {
    // Screen coordinates come in, while indexAt() expects those of the viewport.
    const QPoint local = view()->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex index = view()->indexAt(local);
    return index.isValid() ? child(index.row()) : nullptr;
}

QAccessibleInterface *ChatTimelineAccessible::focusChild() const {
    const QModelIndex current = view()->currentIndex();
    return view()->hasFocus() && current.isValid() ? child(current.row()) : nullptr;
}
