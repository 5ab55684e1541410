/*
 * Draws a menu row by hand from button state: the base class holds the text and the checked flag,
 * this class the icon. The size hint and the painting share the same paddings, so the width asked
 * for matches the places where icon, text and check mark land.
 */
#include "sheet_menu_row.h"

#include "icons.h"
#include "theme.h"

#include <QPainter>

namespace {

constexpr int rowHeight = 56;
constexpr int sidePadding = 24;
constexpr int rowGlyph = 24;
constexpr int iconGap = 20;

} // namespace

SheetMenuRow::SheetMenuRow(const QString &iconName, const QColor &iconColor, const QString &text,
                           bool selected, QWidget *parent)
    : QAbstractButton(parent)
    , m_iconName(iconName)
    , m_iconColor(iconColor) {
    setText(text);
    setCheckable(true);
    setChecked(selected);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Repaints the row when the mouse enters or leaves, which the highlight in paintEvent relies
    // on.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The hint is measured with the theme's font, so a new text scale has to make the layout ask
    // for it again.
    connect(Theme::instance(), &Theme::textScaleChanged, this, &QWidget::updateGeometry);
}

QSize SheetMenuRow::sizeHint() const {
    const QFontMetrics metrics(Theme::font(FontRole::BodyLarge));
    const int textWidth = metrics.horizontalAdvance(text());
    // Room for both the icon and the check mark is counted even when they are absent: 48 + 88 =
    // 136 pixels plus the text. The height stays 56 until the font is taller than 32 pixels.
    return {2 * sidePadding + 2 * (rowGlyph + iconGap) + textWidth,
            std::max(rowHeight, metrics.height() + 24)};
}

// The base class calls this on each click of a checkable button and would flip the checked state.
// Left empty, it keeps the state from the constructor, while clicked is still emitted.
void SheetMenuRow::nextCheckState() {
    // Pressing chooses the row; the sheet closes with it, so the mark never moves.
}

void SheetMenuRow::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown() || underMouse() || hasFocus())
        painter.fillRect(rect(), Theme::softLavender);

    const qreal ratio = devicePixelRatioF();
    const int iconTop = (height() - rowGlyph) / 2;
    int textLeft = sidePadding;
    if (!m_iconName.isEmpty()) {
        painter.drawPixmap(QRect(sidePadding, iconTop, rowGlyph, rowGlyph),
                           Icons::pixmap(m_iconName, m_iconColor, rowGlyph, ratio));
        // With an icon the text starts at 24 + 24 + 20 = 68, without one at 24.
        textLeft += rowGlyph + iconGap;
    }
    int textRight = width() - sidePadding;
    if (isChecked()) {
        const QRect mark(width() - sidePadding - rowGlyph, iconTop, rowGlyph, rowGlyph);
        painter.drawPixmap(
            mark, Icons::pixmap(QStringLiteral("check"), Theme::primary, rowGlyph, ratio));
        // In a row 400 wide the mark starts at 352 and the text must end by 332; unchecked, it may
        // run to 376.
        textRight = mark.left() - iconGap;
    }
    QFont font = Theme::font(FontRole::BodyLarge);
    font.setBold(isChecked());
    painter.setFont(font);
    painter.setPen(Theme::darkInk);
    // A row too narrow for any text gets width 0 here instead of a negative one.
    const QRect textRect(textLeft, 0, std::max(0, textRight - textLeft), height());
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                     painter.fontMetrics().elidedText(text(), Qt::ElideRight, textRect.width()));
}
