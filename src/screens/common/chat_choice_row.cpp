/*
 * Draws a richer choice row: title, optional subtitle and a trailing mark, beside the leading
 * picture that the base class positions. The setters store a value and then ask for both a new
 * layout and a repaint, because sizeHint and paintEvent read the same fields. paintEvent replaces
 * the base version entirely, so the measures used in the two methods have to agree. addChatChoice
 * connects such a row to its sheet, so that a press closes the sheet with the row's value.
 */
#include "chat_choice_row.h"

#include "choice_sheet.h"
#include "theme.h"
#include "ui/icons.h"
#include "ui/navigator.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace {

// The side padding and leading gap match the 24 and 16 of ChoiceRow, whose resizeEvent places the
// picture with its own padding; changing them only here would leave the row uneven.
constexpr int sidePadding = 24;
constexpr int leadingGap = 16;
constexpr int trailingGap = 12;
constexpr int trailingSize = 24;
constexpr int checkBoxSize = 18;

} // namespace

ChatChoiceRow::ChatChoiceRow(QWidget *leading, const QString &title, QWidget *parent)
    : ChoiceRow(leading, title, parent) {}

QWidget *ChatChoiceRow::iconOnDisc(const QString &iconName, const QColor &iconColor,
                                   const QColor &discColor) {
    auto *icon = new IconLabel(iconName, iconColor, 24);
    icon->setFixedSize(pictureSize, pictureSize);
    icon->setAlignment(Qt::AlignCenter);
    // The alpha is written out so that a translucent disc stays translucent; a radius of 40 / 2 =
    // 20 rounds the square into a circle.
    icon->setStyleSheet(QStringLiteral("background: rgba(%1, %2, %3, %4); border-radius: %5px;")
                            .arg(discColor.red())
                            .arg(discColor.green())
                            .arg(discColor.blue())
                            .arg(discColor.alpha())
                            .arg(pictureSize / 2));
    return icon;
}

void ChatChoiceRow::setSubtitle(const QString &subtitle, const QColor &color) {
    m_subtitle = subtitle;
    m_subtitleColor = color;
    // The subtitle is painted and not a child label, so this description is what passes it to a
    // screen reader.
    setAccessibleDescription(subtitle);
    updateGeometry();
    update();
}

void ChatChoiceRow::setTitleSemiBold(bool semiBold) {
    m_semiBold = semiBold;
    updateGeometry();
    update();
}

void ChatChoiceRow::setTrailing(Trailing trailing) {
    m_trailing = trailing;
    // Follows the mark both ways: moving from a check box to another mark makes the row plain
    // again.
    setCheckable(trailing == Trailing::CheckBox);
    updateGeometry();
    update();
}

QFont ChatChoiceRow::titleFont() const {
    QFont font = Theme::font(FontRole::BodyLarge);
    if (m_semiBold)
        font.setWeight(QFont::DemiBold);
    return font;
}

// A mark takes 12 + 24 = 36 pixels off the text; None takes nothing, so the title can run up to
// the side padding.
int ChatChoiceRow::trailingWidth() const {
    return m_trailing == Trailing::None ? 0 : trailingGap + trailingSize;
}

QSize ChatChoiceRow::sizeHint() const {
    const QSize base = ChoiceRow::sizeHint();
    if (m_subtitle.isEmpty())
        return base + QSize(trailingWidth(), 0);
    const QFontMetrics title(titleFont());
    const QFontMetrics subtitle(Theme::font(FontRole::Body));
    // Room for both lines and the 2 pixels between them. The subtitle's width is not counted, as
    // paintEvent elides what does not fit.
    const int textHeight = title.height() + subtitle.height() + 2;
    return {base.width() + trailingWidth(), std::max(base.height(), textHeight + 20)};
}

void ChatChoiceRow::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown() || underMouse() || hasFocus())
        painter.fillRect(rect(), Theme::softLavender);

    // QRect::right() is the last pixel inside, hence the + 1: a 40 pixel picture at 24 ends at 63
    // and the text starts at 80. In a row 360 wide with a chevron it stops at 360 - 24 - 36 = 300.
    const int textLeft = leading()->geometry().right() + 1 + leadingGap;
    const int textRight = width() - sidePadding - trailingWidth();
    const int textWidth = std::max(0, textRight - textLeft);
    const QFontMetrics titleMetrics(titleFont());
    const QFontMetrics subtitleMetrics(Theme::font(FontRole::Body));
    const int blockHeight =
        titleMetrics.height() + (m_subtitle.isEmpty() ? 0 : subtitleMetrics.height() + 2);
    const int top = (height() - blockHeight) / 2;

    painter.setFont(titleFont());
    painter.setPen(Theme::darkInk);
    painter.drawText(QRect(textLeft, top, textWidth, titleMetrics.height()),
                     Qt::AlignVCenter | Qt::AlignLeft,
                     titleMetrics.elidedText(text(), Qt::ElideRight, textWidth));
    if (!m_subtitle.isEmpty()) {
        painter.setFont(Theme::font(FontRole::Body));
        painter.setPen(m_subtitleColor);
        painter.drawText(
            QRect(textLeft, top + titleMetrics.height() + 2, textWidth, subtitleMetrics.height()),
            Qt::AlignVCenter | Qt::AlignLeft,
            subtitleMetrics.elidedText(m_subtitle, Qt::ElideRight, textWidth));
    }

    const QRect trailingRect(width() - sidePadding - trailingSize, (height() - trailingSize) / 2,
                             trailingSize, trailingSize);
    if (m_trailing == Trailing::Chevron) {
        painter.drawPixmap(trailingRect,
                           Icons::pixmap(QStringLiteral("chevron_right"), Theme::mutedGrey,
                                         trailingSize, devicePixelRatioF()));
    } else if (m_trailing == Trailing::CheckBox) {
        const QRectF box(trailingRect.center().x() - checkBoxSize / 2.0 + 0.5,
                         trailingRect.center().y() - checkBoxSize / 2.0 + 0.5, checkBoxSize,
                         checkBoxSize);
        if (isChecked()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Theme::primary);
            painter.drawRoundedRect(box, 3, 3);
            painter.drawPixmap(box.toAlignedRect(),
                               Icons::pixmap(QStringLiteral("check"), Theme::onPrimary,
                                             checkBoxSize, devicePixelRatioF()));
        } else {
            painter.setPen(QPen(Theme::mutedGrey, 2));
            painter.setBrush(Qt::NoBrush);
            // The 2 pixel pen straddles the path, so an inset of 1 keeps the outline within the
            // same 18 pixel square the checked box fills.
            painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 3, 3);
        }
    }
}

void addChatChoice(ChoiceSheet *sheet, Navigator *navigator, ChatChoiceRow *row,
                   const QVariant &value) {
    QObject::connect(row, &ChatChoiceRow::clicked, sheet,
                     [sheet, navigator = QPointer<Navigator>(navigator), value] {
                         // Checks that the sheet is still the top route, so a late press does not
                         // pop a route above it.
                         if (navigator && navigator->top() == sheet)
                             navigator->pop(value);
                     });
    sheet->addRow(row);
}
