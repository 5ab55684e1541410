/*
 * Draws a rounded button with a dot, an elided label and an arrow. setAvailability turns the given
 * value into the dot's colour and the button's text, which sizeHint measures and paintEvent draws.
 * Both use labelFont and the same spacing constants, so a change to the layout in one has to be
 * made in the other.
 */
#include "drawer_availability_pill.h"

#include "availability.h"

#include "theme.h"
#include "ui/icons.h"

#include <QPainter>

namespace {

constexpr int horizontalPadding = 10;
constexpr int verticalPadding = 5;
constexpr int dotSize = 8;
constexpr int dotGap = 6;
constexpr int arrowSize = 16;
const QColor idleFill(255, 255, 255, 61);
// Hover and keyboard focus brighten the pill, as it has no other outline.
const QColor activeFill(255, 255, 255, 110);

} // namespace

DrawerAvailabilityPill::DrawerAvailabilityPill(const QString &availability, QWidget *parent)
    : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Makes Qt repaint when the pointer enters or leaves; paintEvent reads underMouse() and would
    // otherwise show an old fill.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAvailability(availability);
    connect(Theme::instance(), &Theme::textScaleChanged, this, &QWidget::updateGeometry);
}

void DrawerAvailabilityPill::setAvailability(const QString &availability) {
    m_dot = Availability::dotFor(availability);
    setText(Availability::labelFor(availability));
    // A new label can change the width, and a new dot colour needs a repaint even if the size
    // stays.
    updateGeometry();
    update();
}

QFont DrawerAvailabilityPill::labelFont() const {
    QFont font = Theme::font(FontRole::Caption);
    font.setWeight(QFont::DemiBold);
    return font;
}

// A label 60 wide and 15 high gives 20 + 8 + 6 + 60 + 16 = 110 by 16 + 10 = 26; the arrow sets the
// least height.
QSize DrawerAvailabilityPill::sizeHint() const {
    const QFontMetrics metrics(labelFont());
    return {2 * horizontalPadding + dotSize + dotGap + metrics.horizontalAdvance(text()) +
                arrowSize,
            std::max(metrics.height(), arrowSize) + 2 * verticalPadding};
}

void DrawerAvailabilityPill::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area(rect());
    const bool active = isDown() || underMouse() || hasFocus();
    painter.setPen(Qt::NoPen);
    painter.setBrush(active ? activeFill : idleFill);
    painter.drawRoundedRect(area, area.height() / 2, area.height() / 2);

    int left = horizontalPadding;
    painter.setBrush(m_dot);
    painter.drawEllipse(QRectF(left, (height() - dotSize) / 2.0, dotSize, dotSize));
    left += dotSize + dotGap;

    const QRect arrow(width() - horizontalPadding - arrowSize, (height() - arrowSize) / 2,
                      arrowSize, arrowSize);
    // At the hinted width of 110 the text starts at 24 and the arrow at 84, leaving exactly the
    // label's 60. In less room the label is elided, and the width never goes below zero.
    const QRect textArea(left, 0, std::max(0, arrow.left() - left), height());
    painter.setFont(labelFont());
    painter.setPen(Theme::onPrimary);
    painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(text(), Qt::ElideRight, textArea.width()));
    painter.drawPixmap(arrow, Icons::pixmap(QStringLiteral("arrow_drop_down"), Theme::onPrimary,
                                            arrowSize, devicePixelRatioF()));
}
