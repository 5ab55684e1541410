/*
 * Measures and paints one account line by hand: badge on the left, name in the middle, tick on the
 * right when checked. sizeHint and paintEvent share the constants and nameFont, so a change to the
 * layout in one has to be matched in the other.
 */
#include "account_switch_row.h"

#include "theme.h"
#include "ui/icons.h"

#include <QPainter>

namespace {

constexpr int switchRowSidePadding = 20;
constexpr int switchRowVerticalPadding = 10;
constexpr int badgeSize = 40;
constexpr int badgeGlyph = 22;
constexpr int markSize = 24;
constexpr int gap = 16;

QFont nameFont(bool current) {
    QFont font = Theme::font(FontRole::BodyLarge);
    font.setWeight(current ? QFont::Bold : QFont::Medium);
    return font;
}

} // namespace

AccountSwitchRow::AccountSwitchRow(const QString &name, bool current, QWidget *parent)
    : QAbstractButton(parent) {
    setText(name);
    setCheckable(true);
    setChecked(current);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Has Qt repaint the row when the pointer enters or leaves, which the highlight in paintEvent
    // depends on.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A new text scale changes the font's height and width, so the layout has to ask sizeHint
    // again.
    connect(Theme::instance(), &Theme::textScaleChanged, this, &QWidget::updateGeometry);
}

QSize AccountSwitchRow::sizeHint() const {
    const QFontMetrics metrics(nameFont(isChecked()));
    // Room for the tick is counted even on rows without one: 40 + 40 + 24 + 32 = 136 plus the
    // name's width. With text 18 high, the badge decides the height: 40 + 20 = 60.
    return {2 * switchRowSidePadding + badgeSize + markSize + 2 * gap +
                metrics.horizontalAdvance(text()),
            std::max(badgeSize, metrics.height()) + 2 * switchRowVerticalPadding};
}

// The base class toggles a checkable button here on a click; the empty override prevents that.
void AccountSwitchRow::nextCheckState() {
    // Choosing an account closes the sheet; the mark stays on the account in use.
}

void AccountSwitchRow::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown() || underMouse() || hasFocus())
        painter.fillRect(rect(), Theme::softLavender);

    const bool current = isChecked();
    const QRect badge(switchRowSidePadding, (height() - badgeSize) / 2, badgeSize, badgeSize);
    painter.setPen(Qt::NoPen);
    // On a hovered row the lavender badge would vanish into the highlight: white lifts it.
    const QColor otherBadge =
        (isDown() || underMouse() || hasFocus()) ? QColor(Qt::white) : Theme::softLavender;
    painter.setBrush(current ? Theme::primary : otherBadge);
    painter.drawEllipse(badge);
    const qreal ratio = devicePixelRatioF();
    const int glyphOffset = (badgeSize - badgeGlyph) / 2;
    painter.drawPixmap(badge.left() + glyphOffset, badge.top() + glyphOffset,
                       Icons::pixmap(QStringLiteral("business"),
                                     current ? Theme::onPrimary : Theme::primary, badgeGlyph,
                                     ratio));

    // In a current row 360 wide this starts at 340, the tick begins at 316 and the name must end
    // by 300.
    int textRight = width() - switchRowSidePadding;
    if (current) {
        const QRect mark(textRight - markSize, (height() - markSize) / 2, markSize, markSize);
        painter.drawPixmap(
            mark, Icons::pixmap(QStringLiteral("check_circle"), Theme::primary, markSize, ratio));
        textRight = mark.left() - gap;
    }
    // QRect::right() is the last pixel inside, hence the + 1: the badge covers 20 to 59 and the
    // text starts at 76.
    const int textLeft = badge.right() + 1 + gap;
    const QRect textArea(textLeft, 0, std::max(0, textRight - textLeft), height());
    painter.setFont(nameFont(current));
    painter.setPen(Theme::darkInk);
    // The metrics come from the painter after setFont, so the name is shortened for the weight it
    // is drawn in.
    painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(text(), Qt::ElideRight, textArea.width()));
}
