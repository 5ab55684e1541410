/*
 * Paints a whole clickable row by hand on top of the button base class, which supplies the pressed
 * state and the click signal. sizeHint() and paintEvent() share the same paddings and glyph size
 * and must change together, or names would be cut short in a row of its preferred width. The key
 * and pointer handlers add activation by Enter and the repaints that the hover highlight needs.
 */
#include "account_line.h"

#include "theme.h"
#include "ui/icons.h"

#include <QKeyEvent>
#include <QPainter>

namespace {

constexpr int lineSidePadding = 16;
constexpr int lineVerticalPadding = 10;
constexpr int iconGap = 12;

// The icons grow with the text: a 16 pixel font gives 20.8, rounded to 21.
int accountGlyph() {
    return qRound(Theme::pixelSize(FontRole::BodyLarge) * 1.3);
}

} // namespace

AccountLine::AccountLine(const ChatAccount &account, QWidget *parent)
    : QAbstractButton(parent)
    , m_account(account) {
    setText(account.name);
    setAccessibleName(account.name);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize AccountLine::sizeHint() const {
    const QFontMetrics metrics(Theme::font(FontRole::BodyLarge));
    const int height = std::max(metrics.height(), accountGlyph()) + 2 * lineVerticalPadding;
    // Room for two icons, each with its gap, although the text lies between them. With a 21 pixel
    // glyph that is 32 + 66 = 98 pixels plus the name.
    const int width =
        2 * lineSidePadding + 2 * (accountGlyph() + iconGap) + metrics.horizontalAdvance(text());
    return {width, height};
}

void AccountLine::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown() || underMouse() || hasFocus()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::softLavender);
        painter.drawRoundedRect(QRectF(rect()).adjusted(4, 0, -4, 0), 10, 10);
    }
    const int icon = accountGlyph();
    const int iconTop = (height() - icon) / 2;
    const qreal ratio = devicePixelRatioF();
    painter.drawPixmap(lineSidePadding, iconTop,
                       Icons::pixmap(QStringLiteral("business"), Theme::primary, icon, ratio));
    const int chevronLeft = width() - lineSidePadding - icon;
    painter.drawPixmap(
        chevronLeft, iconTop,
        Icons::pixmap(QStringLiteral("chevron_right"), Theme::mutedGrey, icon, ratio));

    const QFont font = Theme::font(FontRole::BodyLarge);
    const QFontMetrics metrics(font);
    const int textLeft = lineSidePadding + icon + iconGap;
    // What is left between the icons: in a row 300 wide with 21 pixel icons, the chevron starts at
    // 263 and the text at 49, leaving 263 - 12 - 49 = 202 pixels. Longer names end in an ellipsis.
    const QRect textArea(textLeft, 0, chevronLeft - iconGap - textLeft, height());
    painter.setFont(font);
    painter.setPen(Theme::darkInk);
    painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(text(), Qt::ElideRight, textArea.width()));
}

// Enter is handled here and click() sends the same signal as a mouse press; other keys, Space
// among them, go to the base class.
void AccountLine::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void AccountLine::enterEvent(QEnterEvent *event) {
    QAbstractButton::enterEvent(event);
    // The highlight depends on underMouse(), so crossing the edge has to ask for a repaint.
    update();
}

void AccountLine::leaveEvent(QEvent *event) {
    QAbstractButton::leaveEvent(event);
    update();
}
