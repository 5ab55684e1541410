// Where the rows of a ChatTimelineView are: their heights, the scroll range, painting the rows
// on screen and finding the row at a point.
#include "chat_timeline_view.h"

#include <QAccessible>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace {

// Pixels an arrow of the scroll bar moves, and a wheel notch per line: about a one-line message,
// as a list view of such rows steps.
constexpr int timelineLineStep = 40;

} // namespace

QList<int> ChatTimelineView::measure(int first, int last) const {
    QList<int> heights;
    heights.reserve(std::max(0, last - first + 1));
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model()->index(row, 0, rootIndex());
        heights.append(itemDelegateForIndex(index)->sizeHint(option, index).height());
    }
    return heights;
}

void ChatTimelineView::doItemsLayout() {
    const int rows = model() ? model()->rowCount(rootIndex()) : 0;
    m_layoutWidth = viewport()->width();
    m_rows.assign(measure(0, rows - 1));
    QAbstractItemView::doItemsLayout();
}

void ChatTimelineView::layoutIfStale() const {
    auto *self = const_cast<ChatTimelineView *>(this);
    self->executeDelayedItemsLayout();
    const int rows = model() ? model()->rowCount(rootIndex()) : 0;
    if (rows != m_rows.count() || (rows > 0 && m_layoutWidth != viewport()->width()))
        self->doItemsLayout();
}

void ChatTimelineView::reset() {
    QAbstractItemView::reset();
    m_rows.assign({});
    m_changedFirst = m_changedLast = -1;
    scheduleDelayedItemsLayout();
    schedulePlayers();
}

// Only the new rows are measured: a live message, or a page of older ones, costs what it shows
// and not what the conversation already holds.
void ChatTimelineView::rowsInserted(const QModelIndex &parent, int start, int end) {
    QAbstractItemView::rowsInserted(parent, start, end);
    if (parent == rootIndex()) {
        const int count = end - start + 1;
        const bool current = m_rows.count() + count == model()->rowCount(rootIndex()) &&
                             m_layoutWidth == viewport()->width();
        // Rows waiting to be measured again move with the rows inserted above them.
        if (m_changedFirst >= start)
            m_changedFirst += count;
        if (m_changedLast >= start)
            m_changedLast += count;
        if (current) {
            m_rows.insert(start, measure(start, end));
            updateGeometries();
            viewport()->update();
        } else {
            scheduleDelayedItemsLayout();
        }
    }
    schedulePlayers();
}

// Rows going away are rare in a timeline (a new conversation resets it): everything is laid out
// again once they are gone.
void ChatTimelineView::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) {
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
    m_changedFirst = m_changedLast = -1;
    scheduleDelayedItemsLayout();
}

void ChatTimelineView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                   const QList<int> &roles) {
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
    if (topLeft.parent() == rootIndex())
        remeasure(topLeft.row(), bottomRight.row());
    schedulePlayers();
}

// The delegate's word that a row's height changed: an estimate made exact, a picture arrived.
// The rows named within one turn are measured again together.
void ChatTimelineView::rowSizeChanged(const QModelIndex &index) {
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex()) {
        scheduleDelayedItemsLayout();
        return;
    }
    const int row = index.row();
    m_changedFirst = m_changedFirst < 0 ? row : std::min(m_changedFirst, row);
    m_changedLast = std::max(m_changedLast, row);
    m_remeasureTimer.start();
}

void ChatTimelineView::remeasure(int first, int last) {
    const int rows = model() ? model()->rowCount(rootIndex()) : 0;
    // A layout still to come measures every row anyway.
    if (rows != m_rows.count() || m_layoutWidth != viewport()->width())
        return;
    first = std::max(0, first);
    last = std::min(rows - 1, last);
    if (first > last)
        return;
    const int before = m_rows.total();
    m_rows.replace(first, measure(first, last));
    if (m_rows.total() != before)
        updateGeometries();
    viewport()->update();
}

void ChatTimelineView::updateGeometries() {
    // A short conversation sits at the bottom, next to the composer, as a longer one does.
    const int room = std::max(0, height() - m_rows.total());
    if (room != m_topRoom) {
        m_topRoom = room;
        setViewportMargins(0, room, 0, 0);
    }
    QScrollBar *bar = verticalScrollBar();
    bar->setSingleStep(timelineLineStep);
    bar->setPageStep(viewport()->height());
    bar->setRange(0, std::max(0, m_rows.total() - viewport()->height()));
    horizontalScrollBar()->setRange(0, 0);
    QAbstractItemView::updateGeometries();
    schedulePlayers();
}

QRect ChatTimelineView::visualRect(const QModelIndex &index) const {
    layoutIfStale();
    if (!index.isValid() || index.parent() != rootIndex() || index.column() != 0 ||
        index.row() >= m_rows.count())
        return {};
    return {0, m_rows.top(index.row()) - verticalOffset(), viewport()->width(),
            m_rows.height(index.row())};
}

QModelIndex ChatTimelineView::indexAt(const QPoint &point) const {
    layoutIfStale();
    if (!model() || point.x() < 0 || point.x() >= viewport()->width())
        return {};
    const int row = m_rows.rowAt(point.y() + verticalOffset());
    return row < 0 ? QModelIndex() : model()->index(row, 0, rootIndex());
}

void ChatTimelineView::scrollTo(const QModelIndex &index, ScrollHint hint) {
    const QRect rect = visualRect(index);
    if (!rect.isValid())
        return;
    const QRect area = viewport()->rect();
    int by = 0;
    switch (hint) {
    case EnsureVisible:
        if (rect.top() < area.top())
            by = rect.top() - area.top();
        else if (rect.bottom() > area.bottom())
            // A row taller than the view shows its top.
            by = std::min(rect.top() - area.top(), rect.bottom() - area.bottom());
        break;
    case PositionAtTop:
        by = rect.top() - area.top();
        break;
    case PositionAtBottom:
        by = rect.bottom() - area.bottom();
        break;
    case PositionAtCenter:
        by = rect.center().y() - area.center().y();
        break;
    }
    if (by != 0)
        verticalScrollBar()->setValue(verticalScrollBar()->value() + by);
}

int ChatTimelineView::horizontalOffset() const {
    return 0;
}

int ChatTimelineView::verticalOffset() const {
    return verticalScrollBar()->value();
}

bool ChatTimelineView::isIndexHidden(const QModelIndex &) const {
    return false;
}

void ChatTimelineView::setSelection(const QRect &rect,
                                    QItemSelectionModel::SelectionFlags command) {
    if (!model() || !selectionModel())
        return;
    const QRect band = rect.normalized().translated(0, verticalOffset());
    const int first = m_rows.rowAt(std::max(0, band.top()));
    const int last = m_rows.rowAt(std::min(band.bottom(), m_rows.total() - 1));
    QItemSelection selection;
    if (first >= 0 && last >= 0)
        selection.select(model()->index(first, 0, rootIndex()),
                         model()->index(last, 0, rootIndex()));
    selectionModel()->select(selection, command);
}

QRegion ChatTimelineView::visualRegionForSelection(const QItemSelection &selection) const {
    QRegion region;
    for (const QItemSelectionRange &range : selection) {
        if (range.parent() != rootIndex())
            continue;
        region += visualRect(range.topLeft()).united(visualRect(range.bottomRight()));
    }
    return region;
}

// Only the rows that cross the damaged band are asked to paint.
void ChatTimelineView::paintEvent(QPaintEvent *event) {
    layoutIfStale();
    if (!model() || m_rows.count() == 0)
        return;
    const QRect area = event->rect();
    const int top = verticalOffset();
    int row = m_rows.rowAt(std::max(0, area.top() + top));
    if (row < 0)
        return;
    QPainter painter(viewport());
    QStyleOptionViewItem base;
    initViewItemOption(&base);
    const bool enabled = base.state & QStyle::State_Enabled;
    const bool focus = (hasFocus() || viewport()->hasFocus()) && currentIndex().isValid();
    const QModelIndex current = currentIndex();
    const QItemSelectionModel *selections = selectionModel();
    for (; row < m_rows.count() && m_rows.top(row) - top <= area.bottom(); ++row) {
        const QModelIndex index = model()->index(row, 0, rootIndex());
        QStyleOptionViewItem option = base;
        option.rect = QRect(0, m_rows.top(row) - top, viewport()->width(), m_rows.height(row));
        if (selections && selections->isSelected(index))
            option.state |= QStyle::State_Selected;
        if (enabled && !(model()->flags(index) & Qt::ItemIsEnabled)) {
            option.state &= ~QStyle::State_Enabled;
            option.palette.setCurrentColorGroup(QPalette::Disabled);
        }
        if (focus && index == current)
            option.state |= QStyle::State_HasFocus;
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

// A screen reader follows the keys from row to row.
void ChatTimelineView::currentChanged(const QModelIndex &current, const QModelIndex &previous) {
#if QT_CONFIG(accessibility)
    if (QAccessible::isActive() && current.isValid() && hasFocus()) {
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(current.row());
        QAccessible::updateAccessibility(&event);
    }
#endif
    QAbstractItemView::currentChanged(current, previous);
}
