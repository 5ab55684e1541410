#pragma once

#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QPersistentModelIndex>
#include <QPointer>

class ChatTimelineView;

// One message of the timeline as a screen reader meets it: a list item that reads who wrote
// what and when, says its delivery state, and offers the message's options as an action, as
// Enter or a long press does.
class ChatTimelineRowAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    ChatTimelineRowAccessible(ChatTimelineView *view, const QModelIndex &index);

    bool isValid() const override;
    QObject *object() const override { return nullptr; }
    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text kind) const override;
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString &name) override;
    QStringList keyBindingsForAction(const QString &name) const override;

    int row() const { return m_index.row(); }

private:
    QPointer<ChatTimelineView> m_view;
    QPersistentModelIndex m_index;
};
