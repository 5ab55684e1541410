#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>

class ChatTimelineView;

// The timeline as a screen reader meets it: a list whose items are the messages
// (ChatTimelineRowAccessible), each read in full and offering its options. Item views give
// their rows only a "select" action, which does nothing here.
class ChatTimelineAccessible : public QAccessibleWidget {
public:
    explicit ChatTimelineAccessible(ChatTimelineView *view);
    ~ChatTimelineAccessible() override;

    // Makes every ChatTimelineView answer with this interface; idempotent.
    static void install();

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

private:
    ChatTimelineView *view() const;
    void forgetRows() const;

    // The row interfaces handed out, by message id: a screen reader may hold on to one while
    // rows come in above it.
    mutable QHash<qint64, QAccessible::Id> m_rows;
};
