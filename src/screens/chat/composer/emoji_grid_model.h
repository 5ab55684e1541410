#pragma once

#include <QAbstractListModel>
#include <QList>

struct Emoji;

// The emoji a picker shows, one cell each: the emoji as its text, its Portuguese name as tooltip
// and for screen readers.
class EmojiGridModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setEmoji(QList<const Emoji *> emoji);
    const Emoji *emojiAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<const Emoji *> m_emoji;
};
