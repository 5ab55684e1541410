/*
 * Paints a pill-shaped button and pins it to a corner of its host without the help of a layout.
 * place() derives the geometry from sizeHint() and the host's size; it runs at construction, when
 * the text scale changes and when the event filter sees the host resize. Measuring and painting
 * share the same constants and font role, so a change to one has to be matched in the other.
 */
#include "floating_button.h"

#include "icons.h"
#include "theme.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int fabHeight = 56;
constexpr int fabGlyph = 24;
constexpr int padding = 20;
constexpr int gap = 12;

} // namespace

// The host must not be null, as the event filter is installed on it at once.
FloatingButton::FloatingButton(const QString &iconName, const QString &label, QWidget *host)
    : QAbstractButton(host)
    , m_iconName(iconName) {
    setText(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    host->installEventFilter(this);
    // The button is added to no layout here, so updateGeometry() alone would not resize it;
    // place() does.
    connect(Theme::instance(), &Theme::textScaleChanged, this, [this] {
        updateGeometry();
        place();
    });
    place();
    // A child created after its host became visible stays hidden until it is shown explicitly.
    show();
}

QSize FloatingButton::sizeHint() const {
    const QFontMetrics metrics(Theme::font(FontRole::Button));
    // A label 100 px wide gives 20 + 24 + 12 + 100 + 20 + 4 = 180. The last 4 px are slack:
    // paintEvent() then has 104 px for the text.
    return {padding + fabGlyph + gap + metrics.horizontalAdvance(text()) + padding + 4, fabHeight};
}

void FloatingButton::place() {
    const QWidget *host = parentWidget();
    if (!host)
        return;
    const QSize size = sizeHint();
    // For a 180 x 56 button in an 800 x 600 host the top-left corner is at 604, 528.
    setGeometry(host->width() - margin - size.width(), host->height() - margin - size.height(),
                size.width(), size.height());
    raise();
}

bool FloatingButton::eventFilter(QObject *watched, QEvent *event) {
    if (watched == parentWidget()) {
        switch (event->type()) {
        case QEvent::Resize:
            place();
            break;
        case QEvent::ChildAdded:
            // A widget added to the host later would otherwise cover the button.
            raise();
            break;
        default:
            break;
        }
    }
    return QAbstractButton::eventFilter(watched, event);
}

void FloatingButton::changeEvent(QEvent *event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        updateGeometry();
    QAbstractButton::changeEvent(event);
}

void FloatingButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the smoothed edge inside the widget; at a height of 56 the radius
    // is 27.5, which makes the ends half circles.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = area.height() / 2;

    // The order decides: disabled wins over everything, and pressed is tested before hover because
    // a pressed button is usually under the mouse too.
    QColor fill = Theme::primary;
    if (!isEnabled())
        fill = Theme::mutedGrey;
    else if (isDown())
        fill = Theme::deepPrimary.darker(110);
    else if (underMouse())
        fill = Theme::deepPrimary;
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(area, radius, radius);
    // Inset and radius shrink by the same 3 px, so the focus ring runs parallel to the pill's
    // edge.
    if (hasFocus()) {
        painter.setPen(QPen(Theme::onPrimaryMuted, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(area.adjusted(3, 3, -3, -3), radius - 3, radius - 3);
    }

    const QRect iconRect(padding, (height() - fabGlyph) / 2, fabGlyph, fabGlyph);
    painter.drawPixmap(iconRect,
                       Icons::pixmap(m_iconName, Theme::onPrimary, fabGlyph, devicePixelRatioF()));
    painter.setPen(Theme::onPrimary);
    painter.setFont(Theme::font(FontRole::Button));
    // QRect::right() is the last pixel inside the rectangle, hence the + 1: the text starts at 20
    // + 24 + 12 = 56.
    const QRect textRect = rect().adjusted(iconRect.right() + 1 + gap, 0, -padding, 0);
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, text());
}
