/*
 * Measures and paints contact rows straight from the JSON object, through ContactRow. sizeHint()
 * and paint() share the same constants and fonts, so a change to the height in one must be matched
 * in the other. Pictures come from a cache owned by the delegate, whose arrival signal repaints
 * the view.
 */
#include "contact_row_delegate.h"

#include "contact_list_model.h"
#include "contact_row.h"
#include "conversation_picture_cache.h"
#include "theme.h"
#include "ui/icons.h"

#include <QAbstractItemView>
#include <QPainter>

namespace {

// Only the avatar and chevron sizes go through scaled(); the paddings and gaps stay fixed at any
// text scale.
constexpr int padH = 16;
constexpr int padV = 10;
constexpr int avatarSize = 44;
constexpr int gap = 16;
constexpr int chevronSize = 24;
constexpr int lineGap = 2;

int scaled(int pixels) {
    return qRound(pixels * Theme::textScale());
}

} // namespace

ContactRowDelegate::ContactRowDelegate(QAbstractItemView *view)
    : QStyledItemDelegate(view)
    , m_view(view)
    , m_pictures(new ConversationPictureCache(this)) {
    // The signal isn't tied to a row here, so the whole viewport is repainted.
    connect(m_pictures, &ConversationPictureCache::pictureArrived, view->viewport(),
            qOverload<>(&QWidget::update));
    // Row heights and circle diameters both depend on the scale, so the circles are dropped and
    // the rows measured again before the repaint.
    connect(Theme::instance(), &Theme::textScaleChanged, this, [this] {
        m_pictures->clearCircles();
        m_view->doItemsLayout();
        m_view->viewport()->update();
    });
}

QSize ContactRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const {
    const int lines = QFontMetrics(Theme::font(FontRole::BodyLarge)).height() + lineGap +
                      QFontMetrics(Theme::font(FontRole::Body)).height();
    // The taller of avatar and text decides the height, and the last pixel is for the divider. At
    // scale 1, with text no taller than the avatar, that is 44 + 20 + 1 = 65.
    return {scaled(avatarSize) + 2 * padH, std::max(scaled(avatarSize), lines) + 2 * padV + 1};
}

void ContactRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const {
    const ContactRow row = ContactRow::of(index.data(ContactListModel::ContactRole).toJsonObject());
    const QRect area = option.rect;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus))
        painter->fillRect(area, Theme::softLavender);

    const int avatar = scaled(avatarSize);
    // The divider's pixel is left out of the centring: in a 65-pixel row the circle starts (65 - 1
    // - 44) / 2 = 10 pixels down.
    const QRect circle(area.left() + padH, area.top() + (area.height() - 1 - avatar) / 2, avatar,
                       avatar);
    const QPixmap picture =
        row.thumbnail.isEmpty()
            ? QPixmap()
            : m_pictures->circle(row.thumbnail, avatar, m_view->devicePixelRatioF());
    // The letter stands in both for a contact without a thumbnail and for a null picture from the
    // cache.
    if (!picture.isNull()) {
        painter->drawPixmap(circle.topLeft(), picture);
    } else {
        painter->setPen(Qt::NoPen);
        painter->setBrush(Theme::softViolet);
        painter->drawEllipse(circle);
        QFont letterFont = Theme::font(FontRole::BodyLarge);
        letterFont.setBold(true);
        painter->setFont(letterFont);
        painter->setPen(Theme::onPrimary);
        painter->drawText(circle, Qt::AlignCenter, row.letter);
    }

    const int chevron = scaled(chevronSize);
    // QRect::right() is the last pixel inside, hence the + 1. In a row 400 wide from 0, a 24-pixel
    // chevron starts at 399 - 16 - 24 + 1 = 360 and leaves 16 pixels free.
    const QRect chevronRect(area.right() - padH - chevron + 1,
                            area.top() + (area.height() - chevron) / 2, chevron, chevron);
    painter->drawPixmap(chevronRect,
                        Icons::cachedPixmap(QStringLiteral("chevron_right"), Theme::mutedGrey,
                                            chevron, m_view->devicePixelRatioF()));

    const QFont titleFont = Theme::font(FontRole::BodyLarge);
    const QFont subtitleFont = Theme::font(FontRole::Body);
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics subtitleMetrics(subtitleFont);
    const int textLeft = circle.right() + 1 + gap;
    // A very narrow row would make this negative; zero keeps the text rectangles and the elision
    // width valid.
    const int textWidth = std::max(0, chevronRect.left() - gap - textLeft);
    const int textHeight = titleMetrics.height() + lineGap + subtitleMetrics.height();
    const int top = area.top() + (area.height() - 1 - textHeight) / 2;
    painter->setFont(titleFont);
    painter->setPen(Theme::darkInk);
    painter->drawText(QRect(textLeft, top, textWidth, titleMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      titleMetrics.elidedText(row.name, Qt::ElideRight, textWidth));
    painter->setFont(subtitleFont);
    painter->setPen(Theme::mutedGrey);
    painter->drawText(
        QRect(textLeft, top + titleMetrics.height() + lineGap, textWidth, subtitleMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter,
        subtitleMetrics.elidedText(row.subtitle, Qt::ElideRight, textWidth));

    // Drawn last, on the pixel row that sizeHint() adds.
    painter->fillRect(QRect(area.left(), area.bottom(), area.width(), 1), Theme::softLavender);
    painter->restore();
}
