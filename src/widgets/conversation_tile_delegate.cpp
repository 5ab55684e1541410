/*
 * Measures and paints the rows of a conversation list. updateMetrics() fixes the fonts and
 * distances, geometry() places a row's parts from them, and both sizeHint() and paint() go through
 * geometry(), so the measured height and the painted content agree. paint() first has shown()
 * gather the texts, icons and colours of a row, then hands them to paintAvatar() and paintLines().
 * Heights are cached by label key for one viewport width, and must be dropped whenever the metrics
 * change.
 */
#include "conversation_tile_delegate.h"

#include "conversation_list_model.h"
#include "conversation_picture_cache.h"
#include "conversation_tile.h"
#include "session/label_palette.h"
#include "theme.h"
#include "ui/avatar.h"
#include "ui/icons.h"
#include "ui/label_colour.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QPainter>

namespace {

// The colour seen when `over` at `alpha` lies on `under`.
QColor blend(const QColor &under, const QColor &over, qreal alpha) {
    // Moves one channel from a towards b: 255 towards 100 at 0.08 gives 242.6, rounded to 243.
    const auto mix = [alpha](int a, int b) { return qRound(a + (b - a) * alpha); };
    return QColor(mix(under.red(), over.red()), mix(under.green(), over.green()),
                  mix(under.blue(), over.blue()));
}

// SelectedTint is blended into the row's opaque background, while the other two are painted over
// it as translucent layers, so a selected row still reacts to hover and press.
constexpr qreal SelectedTint = 0.08;
constexpr qreal HoverTint = 0.04;
constexpr qreal PressedTint = 0.12;

} // namespace

ConversationTileDelegate::ConversationTileDelegate(QAbstractItemView *view)
    : QStyledItemDelegate(view)
    , m_view(view)
    , m_pictures(new ConversationPictureCache(this)) {
    // Comes before any size hint or painting, as both read m_metrics.
    updateMetrics();
    connect(m_pictures, &ConversationPictureCache::pictureArrived, this,
            [this] { m_view->viewport()->update(); });
    connect(Theme::instance(), &Theme::textScaleChanged, this, [this] {
        // The order matters: new metrics first, then the caches built on the old ones are emptied,
        // and only then the layout, which calls sizeHint() and fills them again.
        updateMetrics();
        m_heights[0].clear();
        m_heights[1].clear();
        // sizeHint() asks m_last before the hashes, so a leftover entry would still hand out the
        // old height.
        m_last = {};
        m_pictures->clearCircles();
        // Row heights follow the fonts; the view asks for every size hint again.
        m_view->doItemsLayout();
        m_view->viewport()->update();
    });
}

void ConversationTileDelegate::updateMetrics() {
    const qreal s = Theme::textScale();
    // Rounds to whole pixels but never below 1, so that thin parts such as the ring survive a
    // small scale. At a scale of 1.25, 18 becomes 22.5 and then 23.
    const auto px = [s](qreal size) { return qMax(1, qRound(size * s)); };
    Metrics &m = m_metrics;
    m.padH = px(16);
    m.padV = px(12);
    m.mark = px(24);
    m.markGap = px(12);
    m.avatar = px(48);
    m.badge = px(18);
    m.ring = px(2);
    m.dot = px(12);
    m.avatarGap = px(12);
    m.lineGap = px(4);
    m.chipsTop = px(6);
    m.chipPadH = px(8);
    m.chipPadV = px(2);
    m.chipSpacing = px(6);
    m.chipRowGap = px(4);
    m.chipRadius = px(6);
    m.pillPadH = px(6);

    m.name = Theme::font(FontRole::BodyLarge);
    m.name.setWeight(QFont::Bold);
    m.time = Theme::font(FontRole::Caption);
    m.timeBold = m.time;
    m.timeBold.setWeight(QFont::Bold);
    m.message = Theme::font(FontRole::Body);
    m.unread = m.timeBold;
    m.chip = Theme::font(FontRole::Caption);
    m.chip.setWeight(QFont::DemiBold);

    // Measured in the bold face even for rows whose time is drawn regular, so line heights do not
    // depend on the unread state.
    const int captionHeight = QFontMetrics(m.timeBold).height();
    m.line1 = qMax(QFontMetrics(m.name).height(), captionHeight);
    m.pillHeight = captionHeight + px(2);
    // Room for the unread pill is reserved in every row. The cached heights know only the labels
    // and the selecting mode, so a row must not grow when its unread count appears.
    m.line2 = qMax(QFontMetrics(m.message).height(), m.pillHeight);
    m.chipHeight = QFontMetrics(m.chip).height() + 2 * m.chipPadV;
}

ConversationTileDelegate::Shown ConversationTileDelegate::shown(const QModelIndex &index) const {
    const ConversationTile::Content content = ConversationTile::content(
        index.data(ConversationListModel::ConversationRole).toJsonObject());
    const bool selected = index.data(ConversationListModel::SelectedRole).toBool();
    Shown shown;
    // An empty markIcon stands for "not selecting"; paint() relies on that to leave out the mark
    // and its column.
    if (index.data(ConversationListModel::SelectingRole).toBool()) {
        shown.markIcon =
            selected ? QStringLiteral("check_circle") : QStringLiteral("radio_button_unchecked");
        shown.markColor = selected ? Theme::primary : Theme::mutedGrey;
    }
    shown.pictureUrl = content.thumbnail;
    // This call also starts the load on the first sight of a URL, so painting a row is what
    // fetches its picture. Until then, and after a failure, the letter is drawn instead.
    shown.picture =
        !m_pictures->circle(content.thumbnail, m_metrics.avatar, m_view->devicePixelRatioF())
             .isNull();
    if (!shown.picture)
        shown.letter = Avatar::letterFor(content.name);
    const ConversationTile::ChannelBadge badge =
        ConversationTile::channel(index.data(ConversationListModel::ChannelTypeRole).toString());
    shown.badgeIcon = badge.iconName;
    shown.badgeColor = badge.color;
    shown.onlineDot = content.online;
    shown.name = content.name;
    shown.time = ConversationTile::time(content.timestamp);
    shown.timeBold = content.unreadCount >= 1;
    shown.timeColor = shown.timeBold ? Theme::primary : Theme::mutedGrey;
    shown.message = content.lastMessage.isEmpty() ? ConversationTile::emptyMessageText()
                                                  : ConversationTile::oneLine(content.lastMessage);
    // An empty text means no pill, and the message then gets the full width.
    if (content.unreadCount > 0)
        shown.unread = QString::number(content.unreadCount);
    shown.labels = content.labels;
    const QColor white(Qt::white);
    const bool open = index.data(ConversationListModel::OpenRole).toBool();
    shown.background = selected || open ? blend(white, Theme::primary, SelectedTint) : white;
    return shown;
}

void ConversationTileDelegate::setPressedIndex(const QModelIndex &index) {
    if (index == m_pressed)
        return;
    // Both the row losing the press and the one gaining it need a repaint. An invalid index only
    // clears the press.
    if (m_pressed.isValid())
        m_view->update(m_pressed);
    m_pressed = index;
    if (index.isValid())
        m_view->update(index);
}

void ConversationTileDelegate::setFocusRingVisible(bool visible) {
    if (visible == m_focusRing)
        return;
    m_focusRing = visible;
    m_view->viewport()->update();
}

void ConversationTileDelegate::setLabelPalette(LabelPalette *palette) {
    // Drops the connections from the old palette to this delegate, so that its later changes no
    // longer cause repaints.
    if (m_palette)
        disconnect(m_palette, nullptr, this, nullptr);
    m_palette = palette;
    if (palette)
        connect(palette, &LabelPalette::changed, this, [this] { m_view->viewport()->update(); });
    m_view->viewport()->update();
}

// Flows the chips from left to right with (0, 0) as the block's corner, one rectangle per label
// and in the same order. textHeight() and paintLines() both use it, so the height measured and the
// chips drawn wrap alike.
QList<QRect> ConversationTileDelegate::chipRects(const QStringList &labels, int width) const {
    const QFontMetrics metrics(m_metrics.chip);
    QList<QRect> rects;
    int x = 0;
    int y = 0;
    for (const QString &label : labels) {
        // A label wider than the column is cut to the column's width; its text is elided when
        // painted.
        const int w = qMin(width, metrics.horizontalAdvance(label) + 2 * m_metrics.chipPadH);
        // With a width of 200, a spacing of 6 and chips of 90, 80 and 60, the second starts at 96
        // and ends at 176; the third would run from 182 to 242 and wraps. The x > 0 test keeps the
        // first chip from leaving an empty row above it.
        if (x > 0 && x + w > width) {
            x = 0;
            y += m_metrics.chipHeight + m_metrics.chipRowGap;
        }
        rects.append(QRect(x, y, w, m_metrics.chipHeight));
        x += w + m_metrics.chipSpacing;
    }
    return rects;
}

int ConversationTileDelegate::textHeight(const QStringList &labels, int width) const {
    int height = m_metrics.line1 + m_metrics.lineGap + m_metrics.line2;
    // The last chip lies on the lowest row. QRect::bottom() is top + height - 1, hence the 1 added
    // back; constLast() needs the list not to be empty.
    if (!labels.isEmpty())
        height += m_metrics.chipsTop + chipRects(labels, width).constLast().bottom() + 1;
    return height;
}

ConversationTileDelegate::Geometry
ConversationTileDelegate::geometry(const QRect &row, bool selecting,
                                   const QStringList &labels) const {
    // Only the left, top and right of the row are read, never its height, which lets sizeHint()
    // call this before the height is known.
    const Metrics &m = m_metrics;
    Geometry g;
    int x = row.left() + m.padH;
    const int top = row.top() + m.padV;
    const int markLeft = x;
    if (selecting)
        x += m.mark + m.markGap;
    g.avatar = QRect(x, top, m.avatar, m.avatar);
    x += m.avatar + m.avatarGap;
    // QRect::right() is the last pixel inside, hence the + 1. At scale 1, a row 360 wide without a
    // mark has x = 76 and right() = 359, leaving 359 - 16 - 76 + 1 = 268. A very narrow view still
    // gets 1.
    const int width = qMax(1, row.right() - m.padH - x + 1);
    const int height = textHeight(labels, width);
    const int content = qMax(m.avatar, height);
    // Centred on the taller of avatar and text, so the mark moves down when chips wrap onto more
    // rows.
    if (selecting)
        g.mark = QRect(markLeft, top + (content - m.mark) / 2, m.mark, m.mark);
    // A short text column sits level with the middle of the avatar.
    const int textTop = top + qMax(0, (m.avatar - height) / 2);
    // Text 40 high beside an avatar of 48 starts 4 lower; a taller column starts level with the
    // avatar and runs on below it.
    g.text = QRect(x, textTop, width, height);
    g.line1Top = textTop;
    g.line2Top = g.line1Top + m.line1 + m.lineGap;
    g.chipsTop = g.line2Top + m.line2 + m.chipsTop;
    return g;
}

QSize ConversationTileDelegate::sizeHint(const QStyleOptionViewItem &,
                                         const QModelIndex &index) const {
    // The chips wrap at the view's width, so the height is known only for that width.
    const int width = m_view->viewport()->width();
    const bool selecting = index.data(ConversationListModel::SelectingRole).toBool();
    // Many rows share their labels; a long list is laid out from a handful of measurements,
    // and a row is keyed without reading its conversation: every move lays out every row.
    const QString key = index.data(ConversationListModel::LabelsKeyRole).toString();
    // A new width can wrap the chips differently, so every cached height is dropped, m_last
    // included.
    if (width != m_heightsWidth) {
        m_heights[0].clear();
        m_heights[1].clear();
        m_last = {};
        m_heightsWidth = width;
    }
    // Two tables, because the mark column narrows the text while selecting and the same labels may
    // then need more rows.
    QHash<QString, int> &heights = m_heights[selecting ? 1 : 0];
    // Neighbouring rows mostly share their labels (often none): the last answer is asked first.
    if (m_last.height > 0 && m_last.selecting == selecting && m_last.labels == key)
        return {width, m_last.height};
    // The key alone picks the height, so LabelsKeyRole has to differ whenever the shown labels
    // would measure differently.
    auto height = heights.constFind(key);
    if (height == heights.cend()) {
        // The conversation's JSON is read only for a key not met before at this width.
        const QStringList labels = ConversationTile::labels(
            index.data(ConversationListModel::ConversationRole).toJsonObject());
        // The height of 1 is a filler; of the result only the text's height is used.
        const Geometry g = geometry(QRect(0, 0, width, 1), selecting, labels);
        // Text shorter than the avatar does not shrink the row: with a padding of 12 and an avatar
        // of 48, an unlabelled row of text 42 high gets 24 + 48 = 72.
        height = heights.insert(key, 2 * m_metrics.padV + qMax(m_metrics.avatar, g.text.height()));
    }
    m_last = {key, selecting, *height};
    return {width, *height};
}

QPixmap ConversationTileDelegate::icon(const QString &name, const QColor &color, int size) const {
    return Icons::cachedPixmap(name, color, size, m_view->devicePixelRatioF());
}

void ConversationTileDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const {
    const Shown tile = shown(index);
    const QRect row = option.rect;
    const Metrics &m = m_metrics;

    // The painter is shared with the other rows, and the code below changes its pen, brush, font
    // and render hints.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillRect(row, tile.background);
    // Press wins over hover, so the two tints do not add up.
    if (index == m_pressed)
        painter->fillRect(row, Theme::withAlpha(Theme::primary, PressedTint));
    else if (option.state & QStyle::State_MouseOver)
        painter->fillRect(row, Theme::withAlpha(Theme::primary, HoverTint));

    // The selecting state comes from the mark's icon here and from SelectingRole in sizeHint();
    // shown() derives the one from the other, so both give the same columns.
    const Geometry g = geometry(row, !tile.markIcon.isEmpty(), tile.labels);

    if (!tile.markIcon.isEmpty())
        painter->drawPixmap(g.mark.topLeft(), icon(tile.markIcon, tile.markColor, m.mark));
    paintAvatar(painter, g.avatar, tile);
    paintLines(painter, g, tile);

    // The divider leaves the avatar column open, as the rows' texts line up after it.
    painter->fillRect(QRect(g.text.left(), row.bottom(), row.right() - g.text.left() + 1, 1),
                      Theme::softLavender);
    // Keyboard users see which row Enter acts on.
    if (m_focusRing && (option.state & QStyle::State_HasFocus)) {
        painter->setPen(QPen(Theme::primary, 2));
        painter->setBrush(Qt::NoBrush);
        // A 2-pixel pen is centred on the outline, so the rectangle is drawn 1 pixel inwards to
        // keep the whole stroke within the row.
        painter->drawRect(QRectF(row).adjusted(1, 1, -1, -1));
    }
    painter->restore();
}

void ConversationTileDelegate::paintAvatar(QPainter *painter, const QRect &avatar,
                                           const Shown &tile) const {
    const Metrics &m = m_metrics;
    painter->setPen(Qt::NoPen);
    if (tile.picture) {
        // Asks with the same URL, diameter and ratio as shown() just did, so the circle comes from
        // the cache.
        painter->drawPixmap(avatar.topLeft(), m_pictures->circle(tile.pictureUrl, m.avatar,
                                                                 m_view->devicePixelRatioF()));
    } else {
        painter->setBrush(Theme::softViolet);
        painter->drawEllipse(avatar);
        QFont font = m.name;
        // The letter follows the avatar, not the text font's own size: 48 * 0.42 gives 20 pixels,
        // and 8 is the least.
        font.setPixelSize(qMax(8, qRound(m.avatar * 0.42)));
        painter->setFont(font);
        painter->setPen(Theme::onPrimary);
        painter->drawText(avatar, Qt::AlignCenter, tile.letter);
        painter->setPen(Qt::NoPen);
    }

    // The badge stands a little out of the avatar's bottom-right corner.
    const int out = m.ring + 1;
    // With the avatar ending at pixel 47, a ring of 2 and a badge of 18, the left edge is 47 + 3 -
    // 18 + 1 = 33 and the last pixel 50, which is 3 beyond the avatar.
    const QRect badge(avatar.right() + out - m.badge + 1, avatar.bottom() + out - m.badge + 1,
                      m.badge, m.badge);
    // A white disc under a smaller coloured one leaves a white ring that parts the badge from the
    // picture.
    painter->setBrush(Qt::white);
    painter->drawEllipse(badge);
    painter->setBrush(tile.badgeColor);
    painter->drawEllipse(badge.adjusted(m.ring, m.ring, -m.ring, -m.ring));
    // A badge of 18 gives a glyph of 11, centred in it by an offset of 3.
    const int glyph = qMax(6, qRound(m.badge * 0.6));
    painter->drawPixmap(badge.left() + (m.badge - glyph) / 2, badge.top() + (m.badge - glyph) / 2,
                        icon(tile.badgeIcon, Qt::white, glyph));

    if (tile.onlineDot) {
        // Sits at the top-right corner, opposite the badge in height, and reaches 1 pixel past the
        // avatar on both sides.
        const QRect dot(avatar.right() - m.dot + 2, avatar.top() - 1, m.dot, m.dot);
        painter->setBrush(Qt::white);
        painter->drawEllipse(dot);
        painter->setBrush(Theme::success);
        painter->drawEllipse(dot.adjusted(m.ring, m.ring, -m.ring, -m.ring));
    }
}

void ConversationTileDelegate::paintLines(QPainter *painter, const Geometry &g,
                                          const Shown &tile) const {
    const Metrics &m = m_metrics;
    const QRect text = g.text;
    const int gap = m.chipSpacing;

    // First line: the name takes what the time leaves.
    const QFont &timeFont = tile.timeBold ? m.timeBold : m.time;
    // Measured in the very font it is drawn with, as the bold face is usually wider. An empty time
    // measures 0 and also gives up the gap.
    const int timeWidth = QFontMetrics(timeFont).horizontalAdvance(tile.time);
    painter->setFont(timeFont);
    painter->setPen(tile.timeColor);
    painter->drawText(QRect(text.right() - timeWidth + 1, g.line1Top, timeWidth, m.line1),
                      Qt::AlignRight | Qt::AlignVCenter, tile.time);
    // A column of 268 with a time 32 wide and a gap of 6 leaves 230 for the name; the clamp keeps
    // a narrow column from giving a negative width.
    const int nameWidth = qMax(0, text.width() - timeWidth - (timeWidth > 0 ? gap : 0));
    painter->setFont(m.name);
    painter->setPen(Theme::darkInk);
    painter->drawText(QRect(text.left(), g.line1Top, nameWidth, m.line1),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(m.name).elidedText(tile.name, Qt::ElideRight, nameWidth));

    // Second line: the message takes what the unread badge leaves.
    int pillWidth = 0;
    if (!tile.unread.isEmpty()) {
        // Never narrower than it is high, so a single digit sits in a full circle and longer
        // counts stretch it into a pill.
        pillWidth = qMax(m.pillHeight,
                         QFontMetrics(m.unread).horizontalAdvance(tile.unread) + 2 * m.pillPadH);
        const QRect pill(text.right() - pillWidth + 1, g.line2Top + (m.line2 - m.pillHeight) / 2,
                         pillWidth, m.pillHeight);
        painter->setPen(Qt::NoPen);
        painter->setBrush(Theme::primary);
        painter->drawRoundedRect(pill, m.pillHeight / 2.0, m.pillHeight / 2.0);
        painter->setFont(m.unread);
        painter->setPen(Theme::onPrimary);
        painter->drawText(pill, Qt::AlignCenter, tile.unread);
    }
    const int messageWidth = qMax(0, text.width() - pillWidth - (pillWidth > 0 ? gap : 0));
    painter->setFont(m.message);
    painter->setPen(Theme::mutedGrey);
    painter->drawText(
        QRect(text.left(), g.line2Top, messageWidth, m.line2), Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(m.message).elidedText(tile.message, Qt::ElideRight, messageWidth));

    if (tile.labels.isEmpty())
        return;
    // Uses the same labels and width as textHeight(), so the chips end where the measured text
    // does, and chip i belongs to label i.
    const QList<QRect> chips = chipRects(tile.labels, text.width());
    const QFontMetrics chipMetrics(m.chip);
    painter->setFont(m.chip);
    for (int i = 0; i < chips.size(); ++i) {
        const QRect chip = chips.at(i).translated(text.left(), g.chipsTop);
        // Colours are looked up at each paint and are no part of the measuring, which is why a
        // palette change asks only for a repaint and not for a new layout.
        const LabelColour::Chip colours =
            LabelColour::chip(m_palette ? m_palette->colourOf(tile.labels.at(i)) : QString());
        painter->setPen(Qt::NoPen);
        painter->setBrush(colours.background);
        painter->drawRoundedRect(chip, m.chipRadius, m.chipRadius);
        painter->setPen(colours.text);
        // chipRects() made the chip as wide as its text plus this padding, so only a label it had
        // to cut to the column is shortened here.
        painter->drawText(chip.adjusted(m.chipPadH, 0, -m.chipPadH, 0), Qt::AlignCenter,
                          chipMetrics.elidedText(tile.labels.at(i), Qt::ElideRight,
                                                 chip.width() - 2 * m.chipPadH));
    }
}
