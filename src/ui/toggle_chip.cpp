#include "toggle_chip.h"

#include "icons.h"
#include "theme.h"

#include <QPainter>

namespace {

constexpr int paddingX = 12;
constexpr int paddingY = 6;
constexpr int tickGap = 4;

} // namespace

ToggleChip::ToggleChip(const QString &text, QWidget *parent)
    : Chip(text, parent) {}

int ToggleChip::tickSize() const {
    return QFontMetrics(font()).height();
}

// The tick's room is kept in both states, so that a chip does not move its neighbours.
QSize ToggleChip::sizeHint() const {
    const QFontMetrics metrics(font());
    return {tickSize() + tickGap + metrics.horizontalAdvance(text()) + 2 * paddingX,
            metrics.height() + 2 * paddingY};
}

void ToggleChip::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = 8;
    const bool chosen = isChecked();
    QPen outline(hasFocus() ? Theme::primary : Theme::borderLavender, hasFocus() ? 1.5 : 1);
    painter.setPen(chosen && !hasFocus() ? QPen(Qt::NoPen) : outline);
    painter.setBrush(chosen ? Theme::softViolet : QColor(Qt::white));
    painter.drawRoundedRect(area, radius, radius);

    // The tick and the text as one group in the middle; the tick's room stays while unchosen
    // so that a chip keeps its size, but the text alone is centred then.
    const int tick = tickSize();
    const int textWidth = QFontMetrics(font()).horizontalAdvance(text());
    // A label's dot stands where the tick goes, until the tick replaces it.
    const bool dot = !chosen && dotColor().isValid();
    const int group = chosen || dot ? tick + tickGap + textWidth : textWidth;
    const int left = (width() - group) / 2;
    if (dot)
        paintDot(painter, QRect(left, (height() - tick) / 2, tick, tick));
    if (chosen) {
        const QPixmap icon =
            Icons::pixmap(QStringLiteral("check"), Theme::onPrimary, tick, devicePixelRatioF());
        painter.drawPixmap(QRect(left, (height() - tick) / 2, tick, tick), icon);
    }
    painter.setPen(chosen ? Theme::onPrimary : Theme::darkInk);
    painter.setFont(font());
    painter.drawText(QRect(left + group - textWidth, 0, textWidth, height()),
                     Qt::AlignVCenter | Qt::AlignLeft, text());
}
