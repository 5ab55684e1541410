/*
 * Lays out and paints a button made of a child picture and a line of text. sizeHint reserves the
 * space, resizeEvent centres the picture vertically, and paintEvent starts the text from where the
 * picture actually ended up. Hover, press and keyboard focus share one highlight.
 */
#include "choice_row.h"

#include "theme.h"
#include "ui/icons.h"

#include <QPainter>

namespace {

constexpr int minRowHeight = 56;
constexpr int rowSidePadding = 24;
constexpr int rowLeadingGap = 16;

} // namespace

ChoiceRow::ChoiceRow(QWidget *leading, const QString &text, QWidget *parent)
    : QAbstractButton(parent)
    , m_leading(leading) {
    setText(text);
    leading->setParent(this);
    leading->setAttribute(Qt::WA_TransparentForMouseEvents);
    leading->setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // sizeHint measures the theme's font, so a new text scale must lead to a new layout.
    connect(Theme::instance(), &Theme::textScaleChanged, this, &QWidget::updateGeometry);
}

QWidget *ChoiceRow::iconPicture(const QString &iconName, const QColor &disc) {
    auto *icon = new IconLabel(iconName, Theme::primary, 24);
    icon->setFixedSize(pictureSize, pictureSize);
    icon->setAlignment(Qt::AlignCenter);
    if (disc.isValid())
        icon->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px;")
                                .arg(disc.name())
                                .arg(pictureSize / 2));
    return icon;
}

QSize ChoiceRow::sizeHint() const {
    const QFontMetrics metrics(Theme::font(FontRole::BodyLarge));
    // A picture with a fixed size has it as its minimum, so this counts the full size even when
    // its own hint is smaller.
    const QSize picture = m_leading->sizeHint().expandedTo(m_leading->minimumSize());
    // With a 40 pixel picture, 40 + 16 equals the minimum of 56, so the row grows only once the
    // text is taller than 32 pixels.
    return {2 * rowSidePadding + picture.width() + rowLeadingGap + metrics.horizontalAdvance(text()),
            std::max({minRowHeight, picture.height() + 16, metrics.height() + 24})};
}

void ChoiceRow::resizeEvent(QResizeEvent *event) {
    QAbstractButton::resizeEvent(event);
    m_leading->move(rowSidePadding, (height() - m_leading->height()) / 2);
}

void ChoiceRow::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    if (isDown() || underMouse() || hasFocus())
        painter.fillRect(rect(), Theme::softLavender);
    painter.setFont(Theme::font(FontRole::BodyLarge));
    painter.setPen(Theme::darkInk);
    const int textLeft = m_leading->geometry().right() + 1 + rowLeadingGap;
    const QRect textRect(textLeft, 0, std::max(0, width() - rowSidePadding - textLeft), height());
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                     painter.fontMetrics().elidedText(text(), Qt::ElideRight, textRect.width()));
}
