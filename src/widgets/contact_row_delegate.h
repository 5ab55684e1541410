#pragma once

#include <QStyledItemDelegate>

class ConversationPictureCache;
class QAbstractItemView;

// Paints one contact of a ContactListModel: the round picture or letter, the name on one
// line, the phone number (or "sem telefone") below it, a chevron at the end, and a thin
// divider under the row. Sizes follow the text scale.
class ContactRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ContactRowDelegate(QAbstractItemView *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QAbstractItemView *m_view;
    ConversationPictureCache *m_pictures;
};
