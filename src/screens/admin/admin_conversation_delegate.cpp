/*
 * Draws one conversation row: a round picture or letter, the name over the last message, and the
 * status at the right. paint takes the row's texts from shown, which digs them out of the
 * conversation's JSON, then lays out from both edges inwards, so the text column gets what avatar
 * and status leave. sizeHint and paint rely on the same fonts and spacing constants, so a change
 * to one must be matched in the other.
 */
#include "admin_conversation_delegate.h"

#include "models/json_values.h"
#include "theme.h"
#include "ui/avatar.h"
#include "widgets/conversation_list_model.h"
#include "widgets/conversation_picture_cache.h"

#include <QAbstractItemView>
#include <QJsonObject>
#include <QPainter>

namespace {

constexpr int padH = 16;
constexpr int padV = 12;
constexpr int avatarSize = 44;
constexpr int avatarGap = 14;
constexpr int trailingGap = 12;
constexpr int lineGap = 2;

// Used for measuring as well as drawing, so that height and elision match the painted name.
QFont titleFont() {
    QFont font = Theme::font(FontRole::BodyLarge);
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

AdminConversationDelegate::AdminConversationDelegate(QAbstractItemView *view, bool picturesShown)
    : QStyledItemDelegate(view)
    , m_view(view)
    , m_pictures(new ConversationPictureCache(this))
    , m_picturesShown(picturesShown) {
    // Repaints the whole viewport, so a row drawn with its letter can pick up a picture that has
    // since arrived.
    connect(m_pictures, &ConversationPictureCache::pictureArrived, view->viewport(),
            qOverload<>(&QWidget::update));
    // Row heights come from font metrics, so a new text scale needs a new layout and not just a
    // repaint.
    connect(Theme::instance(), &Theme::textScaleChanged, view, &QAbstractItemView::doItemsLayout);
}

AdminConversationDelegate::Shown AdminConversationDelegate::shown(const QModelIndex &index) const {
    // An absent key yields an empty object at each level, so the nested lookups need no checks of
    // their own.
    const QJsonObject conversation =
        index.data(ConversationListModel::ConversationRole).toJsonObject();
    const QJsonObject sender = conversation.value(QLatin1String("meta"))
                                   .toObject()
                                   .value(QLatin1String("sender"))
                                   .toObject();
    Shown row;
    row.name = JsonValues::textOr(sender.value(QLatin1String("name")), tr("Sem nome"));
    row.subtitle = JsonValues::text(conversation.value(QLatin1String("last_non_activity_message"))
                                        .toObject()
                                        .value(QLatin1String("content")));
    row.status = JsonValues::text(conversation.value(QLatin1String("status")));
    row.letter = Avatar::letterFor(row.name);
    // Left empty when pictures are off, which keeps paint from asking the cache for one.
    if (m_picturesShown)
        row.pictureUrl = JsonValues::text(sender.value(QLatin1String("thumbnail")));
    return row;
}

QSize AdminConversationDelegate::sizeHint(const QStyleOptionViewItem &option,
                                          const QModelIndex &) const {
    const int lines = QFontMetrics(titleFont()).height() + lineGap +
                      QFontMetrics(Theme::font(FontRole::Body)).height();
    return {option.rect.width(), 2 * padV + std::max(avatarSize, lines)};
}

void AdminConversationDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const {
    const Shown row = shown(index);
    const QRect area = option.rect;
    // Paired with restore at the end, so the font, pen, brush and hint set here do not leak into
    // what is painted next.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillRect(area, (option.state & QStyle::State_MouseOver) ? Theme::softLavender
                                                                     : Theme::pageBackground);

    const QRect avatar(area.left() + padH, area.top() + (area.height() - avatarSize) / 2,
                       avatarSize, avatarSize);
    const QPixmap picture =
        row.pictureUrl.isEmpty()
            ? QPixmap()
            : m_pictures->circle(row.pictureUrl, avatarSize, m_view->devicePixelRatioF());
    if (!picture.isNull()) {
        painter->drawPixmap(avatar.topLeft(), picture);
    } else {
        painter->setPen(Qt::NoPen);
        painter->setBrush(Theme::softViolet);
        painter->drawEllipse(avatar);
        QFont letterFont = titleFont();
        // Tied to the circle rather than the text scale: 44 * 0.42 = 18.48, rounded to 18 pixels.
        letterFont.setPixelSize(qRound(avatarSize * 0.42));
        painter->setFont(letterFont);
        painter->setPen(Theme::onPrimary);
        painter->drawText(avatar, Qt::AlignCenter, row.letter);
    }

    const QFont statusFont = Theme::font(FontRole::Caption);
    const int statusWidth = QFontMetrics(statusFont).horizontalAdvance(row.status);
    // QRect::right() is the last pixel inside, hence the + 1. In a row 400 wide starting at 0, a
    // status 60 wide begins at 399 - 16 - 60 + 1 = 324 and ends at 383, leaving 16 free.
    const QRect status(area.right() - padH - statusWidth + 1, area.top(), statusWidth,
                       area.height());
    painter->setFont(statusFont);
    painter->setPen(Theme::mutedGrey);
    painter->drawText(status, Qt::AlignRight | Qt::AlignVCenter, row.status);

    const int textLeft = avatar.right() + 1 + avatarGap;
    // An empty status has no width and drops its gap too, so the text may run up to the right
    // padding. In the row above the text spans 74 to 312, or 238 pixels; a row too narrow gives 0,
    // not a negative width.
    const int textRight = status.left() - (row.status.isEmpty() ? 0 : trailingGap);
    const int textWidth = std::max(0, textRight - textLeft);
    const QFontMetrics title(titleFont());
    const QFontMetrics body(Theme::font(FontRole::Body));
    // Centres the two lines and the gap between them as one block.
    const int top = area.top() + (area.height() - title.height() - lineGap - body.height()) / 2;
    painter->setFont(titleFont());
    painter->setPen(Theme::darkInk);
    painter->drawText(QRect(textLeft, top, textWidth, title.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      title.elidedText(row.name, Qt::ElideRight, textWidth));
    painter->setFont(Theme::font(FontRole::Body));
    painter->setPen(Theme::mutedGrey);
    painter->drawText(QRect(textLeft, top + title.height() + lineGap, textWidth, body.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      body.elidedText(row.subtitle, Qt::ElideRight, textWidth));

    // Dividers separate rows; none after the last.
    if (index.row() + 1 < index.model()->rowCount())
        painter->fillRect(QRect(textLeft, area.bottom(), area.right() - textLeft + 1, 1),
                          Theme::softLavender);
    painter->restore();
}
