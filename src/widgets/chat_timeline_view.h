#pragma once

#include "row_offsets.h"

#include <QAbstractItemView>
#include <QHash>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTimer>

class AudioMessagePlayer;
class MessageBubbleDelegate;
class QPropertyAnimation;
class QToolButton;
class Spinner;

// The painted timeline of a chat (a ChatTimelineModel, oldest row first). It is anchored at the
// newest end: its position is the distance in pixels from the bottom, and that distance holds
// while rows come in above or below and while the width changes, so older pages never move
// what the agent reads and the newest message needs no scrolling after a load.
//
// Each audio attachment gets a player widget while its row is on screen; a row that leaves
// takes its players with it, unless one is playing (or paused) less than a screen away. One
// plays at a time. A click on a picture or a file chip is handed on as attachmentClicked.
//
// Up and Down move the current row, starting from the newest one on screen; Enter and the
// context-menu key offer the current row as a long press does.
//
// The view keeps each row's height and where it starts itself: a live message at the end, or a
// page of older ones at the top, is measured alone, so a new row costs the same at any length
// of conversation. Everything is measured again only when the width, the model or the sizes the
// delegate reports change.
class ChatTimelineView : public QAbstractItemView {
    Q_OBJECT
    Q_PROPERTY(int offset READ offset WRITE setOffset NOTIFY offsetChanged)
public:
    explicit ChatTimelineView(QWidget *parent = nullptr);

    MessageBubbleDelegate *bubbleDelegate() const { return m_delegate; }

    // Pixels between the bottom of the content and the bottom of the view; 0 shows the newest.
    int offset() const;
    void setOffset(int offset);
    // The largest offset: the oldest row at the top.
    int maxOffset() const;
    // There are rows laid out to scroll over.
    bool hasScrollPosition() const;
    // Glides to the newest end over 250 ms.
    void animateToNewest();

    // The small progress circle above the oldest row while an older page loads.
    void setLoadingOlder(bool loading);
    bool isLoadingOlder() const;
    // The round button that leads back to the newest message.
    void setScrollDownShown(bool shown);
    QToolButton *scrollDownButton() const { return m_scrollDown; }

    // The players of the rows on screen.
    QList<AudioMessagePlayer *> players() const;

    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;
    void doItemsLayout() override;
    void reset() override;

signals:
    void offsetChanged(int offset);
    // The left button held on a row, a right click, Enter or the context-menu key.
    void longPressed(const QModelIndex &index);
    void scrollDownClicked();
    // A picture or a file chip clicked: the row and the attachment's place in its message.
    void attachmentClicked(const QModelIndex &index, int attachment);

protected:
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &index) const override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    void paintEvent(QPaintEvent *event) override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = {}) override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;

private:
    QList<int> measure(int first, int last) const;
    // Measures these rows again and moves the rows below them.
    void remeasure(int first, int last);
    void rowSizeChanged(const QModelIndex &index);
    // Lays everything out when the rows or the width no longer match what was measured.
    void layoutIfStale() const;
    void keepAnchor();
    void placeOverlays();
    void schedulePlayers();
    void updatePlayers();
    void pauseAllBut(const AudioMessagePlayer *playing);

    MessageBubbleDelegate *m_delegate;
    RowOffsets m_rows;
    // The viewport width the rows were measured at; -1 before the first layout.
    int m_layoutWidth = -1;
    // Rows whose measure the delegate said changed, measured again on the next turn; -1 for none.
    int m_changedFirst = -1;
    int m_changedLast = -1;
    QTimer m_remeasureTimer;
    // The distance from the newest end the agent has chosen; layout changes restore it.
    int m_anchor = 0;
    bool m_restoring = false;
    // Empty room above the oldest row while everything fits.
    int m_topRoom = 0;
    QPropertyAnimation *m_glide;
    QToolButton *m_scrollDown;
    Spinner *m_olderSpinner;
    QTimer m_playerTimer;
    // By message id and the attachment's place in its message.
    QHash<std::pair<qint64, int>, QPointer<AudioMessagePlayer>> m_players;
    QTimer m_hold;
    QPersistentModelIndex m_held;
    QPoint m_pressPos;
};
