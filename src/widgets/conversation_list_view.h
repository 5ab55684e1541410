#pragma once

#include <QListView>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QTimer>

class ConversationTileDelegate;

// The painted list of conversations (a ConversationListModel): smooth scrolling, hover and
// press feedback, and the two gestures of a tile as signals carrying the conversation id.
class ConversationListView : public QListView {
    Q_OBJECT
public:
    explicit ConversationListView(QWidget *parent = nullptr);

    ConversationTileDelegate *tileDelegate() const { return m_delegate; }

signals:
    // A left click, or Enter/Return on the current row.
    void tapped(qint64 conversationId);
    // The left button held still for a moment (the click that ends it does not tap), a
    // right click, Shift+Enter, or the context-menu key.
    void longPressed(qint64 conversationId);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;

private:
    qint64 idOf(const QModelIndex &index) const;
    void releaseHold();

    ConversationTileDelegate *m_delegate;
    QTimer m_hold;
    QPersistentModelIndex m_held; // the row under a left press not yet released or moved off
    QPoint m_pressPos;
    bool m_holdFired = false; // the long press happened; its release must not tap
};
