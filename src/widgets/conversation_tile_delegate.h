#pragma once

#include <QFont>
#include <QHash>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QPointer>
#include <QStyledItemDelegate>

class QAbstractItemView;
class ConversationPictureCache;
class LabelPalette;

// Paints one conversation of a ConversationListModel: selection mark, avatar with channel
// badge and online dot, name and time, last message and unread badge, and up to three label
// chips that wrap at the view's width. Sizes follow the text scale.
class ConversationTileDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ConversationTileDelegate(QAbstractItemView *view);

    // What the tile of an index shows, exactly as paint() draws it.
    struct Shown {
        QString markIcon; // empty unless the list is selecting
        QColor markColor;
        QString letter; // empty while the picture is drawn instead
        QString pictureUrl;
        bool picture = false; // the picture has arrived and is drawn
        QString badgeIcon;
        QColor badgeColor;
        bool onlineDot = false;
        QString name;
        QString time;
        QColor timeColor;
        bool timeBold = false;
        QString message; // the last message or its placeholder
        QString unread;  // the unread badge's text, empty for no badge
        QStringList labels;
        QColor background; // opaque, without hover or press feedback
    };
    // Asking for a tile with a picture starts loading it, as painting does.
    Shown shown(const QModelIndex &index) const;

    // The row held down by the pointer, drawn pressed until cleared with an invalid index.
    void setPressedIndex(const QModelIndex &index);
    // The current row is outlined while the keyboard is in use, not after a click.
    void setFocusRingVisible(bool visible);
    // Label chips in the account's label colours; without a palette, in the app's own.
    void setLabelPalette(LabelPalette *palette);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    // Sizes in logical pixels at the current text scale, and the fonts of each part.
    struct Metrics {
        int padH, padV, mark, markGap, avatar, badge, ring, dot, avatarGap;
        int lineGap, chipsTop, chipPadH, chipPadV, chipSpacing, chipRowGap, chipRadius, pillPadH;
        QFont name, time, timeBold, message, unread, chip;
        int line1, line2, chipHeight, pillHeight;
    };
    struct Geometry {
        QRect mark, avatar, text;
        int line1Top, line2Top, chipsTop;
    };

    void updateMetrics();
    Geometry geometry(const QRect &row, bool selecting, const QStringList &labels) const;
    int textHeight(const QStringList &labels, int width) const;
    QList<QRect> chipRects(const QStringList &labels, int width) const;
    QPixmap icon(const QString &name, const QColor &color, int size) const;
    void paintAvatar(QPainter *painter, const QRect &avatar, const Shown &shown) const;
    void paintLines(QPainter *painter, const Geometry &geometry, const Shown &shown) const;

    QAbstractItemView *m_view;
    ConversationPictureCache *m_pictures;
    Metrics m_metrics;
    QPersistentModelIndex m_pressed;
    bool m_focusRing = false;
    QPointer<LabelPalette> m_palette;
    // Row height by labels, at one width: [0] without the selection marks, [1] with them.
    mutable QHash<QString, int> m_heights[2];
    struct LastHeight {
        QString labels;
        bool selecting = false;
        int height = 0; // 0: none yet
    };
    mutable LastHeight m_last;
    mutable int m_heightsWidth = -1;
};
