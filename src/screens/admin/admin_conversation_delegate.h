#pragma once

#include <QStyledItemDelegate>

class ConversationPictureCache;
class QAbstractItemView;

// Paints one conversation of an administration list (a ConversationListModel): an avatar, the
// contact's name over the last message, and the status as received at the end. A divider
// below each row leaves the avatar column open.
class AdminConversationDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // Without pictures every avatar shows the letter of the contact's name.
    AdminConversationDelegate(QAbstractItemView *view, bool picturesShown);

    // What a row shows, exactly as paint() draws it.
    struct Shown {
        QString name;
        QString subtitle;
        QString status;
        QString letter;
        QString pictureUrl; // empty when the row shows the letter
    };
    Shown shown(const QModelIndex &index) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QAbstractItemView *m_view;
    ConversationPictureCache *m_pictures;
    bool m_picturesShown;
};
