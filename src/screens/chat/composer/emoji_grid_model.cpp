/*
 * Hands a view a flat list of borrowed Emoji pointers, which the model never deletes; setEmoji()
 * swaps the whole list in a model reset, so a view's current index and selection do not survive
 * it.
 */
#include "emoji_grid_model.h"

#include "emoji_catalog.h"

void EmojiGridModel::setEmoji(QList<const Emoji *> emoji) {
    beginResetModel();
    m_emoji = std::move(emoji);
    endResetModel();
}

// A row outside the list, such as the -1 of an invalid index, gives null, which data() checks for.
const Emoji *EmojiGridModel::emojiAt(int row) const {
    return row >= 0 && row < m_emoji.size() ? m_emoji.at(row) : nullptr;
}

int EmojiGridModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_emoji.size());
}

QVariant EmojiGridModel::data(const QModelIndex &index, int role) const {
    const Emoji *emoji = emojiAt(index.row());
    if (!emoji || index.parent().isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return emoji->glyph;
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
        return emoji->name;
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    default:
        return {};
    }
}
