/*
 * Draws a button whose height depends on its width, since the label may wrap. setAction() and
 * setBusy() store their state and go through refresh(), which derives the enabled state and the
 * spinner from it. Measuring and painting share textWidth() and the same line limit, so the text
 * painted fits the height reported to the layout; a change to one has to be made in the other.
 */
#include "primary_button.h"

#include "theme.h"
#include "ui/icons.h"
#include "ui/spinner.h"
#include "ui/text_clamp.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>

namespace {

constexpr int maxLines = 2;
constexpr qreal radius = 14;
constexpr int spinnerDiameter = 22;

} // namespace

PrimaryButton::PrimaryButton(const QString &iconName, const QString &label, QWidget *parent)
    : QAbstractButton(parent)
    , m_iconName(iconName)
    , m_spinner(new Spinner(this)) {
    setText(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_spinner->setColor(Theme::onPrimary);
    m_spinner->setDiameter(spinnerDiameter);
    m_spinner->hide();
    // The action is looked up at the time of the click, so setAction() can replace it without
    // connecting again.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action && !m_busy)
            m_action();
    });
    refresh();
}

void PrimaryButton::setAction(std::function<void()> action) {
    m_action = std::move(action);
    refresh();
}

void PrimaryButton::setBusy(bool busy) {
    m_busy = busy;
    refresh();
}

void PrimaryButton::refresh() {
    // Busy also disables, so a second press cannot start the action again while the first runs.
    setEnabled(m_action && !m_busy);
    m_spinner->setVisible(m_busy);
    m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
    update();
}

int PrimaryButton::glyphSize() const {
    return qRound(Theme::pixelSize(FontRole::Button) * 1.25);
}

int PrimaryButton::textWidth(int width) const {
    // At 200 wide with a 20 pixel glyph, 200 - 48 - 20 - 8 leaves 124 for the text; the floor of 1
    // covers widths too small for the padding.
    return std::max(1, width - 2 * horizontalPadding - glyphSize() - iconGap);
}

int PrimaryButton::labelHeight(int width) const {
    const QFont font = Theme::font(FontRole::Button);
    const int lines = int(TextClamp::lines(text(), font, textWidth(width), maxLines).size());
    return std::max(1, lines) * QFontMetrics(font).lineSpacing();
}

int PrimaryButton::heightForWidth(int width) const {
    // The spinner is part of the maximum, so going busy does not change the height. With a 19
    // pixel line and a 20 pixel glyph the content is 22 and the button 54 high; two lines make it
    // 38 and 70.
    const int content = std::max({labelHeight(width), glyphSize(), spinnerDiameter});
    return content + 2 * verticalPadding;
}

QSize PrimaryButton::sizeHint() const {
    const QFontMetrics metrics(Theme::font(FontRole::Button));
    const int width =
        2 * horizontalPadding + glyphSize() + iconGap + metrics.horizontalAdvance(text());
    return {width, heightForWidth(width)};
}

QSize PrimaryButton::minimumSizeHint() const {
    const int width = 2 * horizontalPadding + glyphSize() + iconGap;
    return {width, heightForWidth(width)};
}

void PrimaryButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = Theme::primary;
    // Busy is tested here because a busy button is disabled too, yet keeps the primary fill.
    if (!isEnabled() && !m_busy)
        fill = Theme::softLavender;
    else if (isDown())
        fill = Theme::deepPrimary;
    else if (underMouse() || hasFocus())
        fill = fill.lighter(108);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
    if (hasFocus()) {
        painter.setPen(QPen(Theme::deepPrimary, 2));
        painter.setBrush(Qt::NoBrush);
        // Moved in by half the pen width so that the 2 pixel outline stays inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    }
    if (m_busy)
        return; // the spinner alone says what is going on

    const QColor ink = isEnabled() ? Theme::onPrimary : Theme::mutedGrey;
    const QFont font = Theme::font(FontRole::Button);
    const QFontMetrics metrics(font);
    const QStringList lines = TextClamp::lines(text(), font, textWidth(width()), maxLines);
    int linesWidth = 0;
    for (const QString &line : lines)
        linesWidth = std::max(linesWidth, metrics.horizontalAdvance(line));
    const int icon = glyphSize();
    const int contentWidth = icon + iconGap + linesWidth;
    // Icon, gap and the widest line are centred as one block, so shorter lines start at the same
    // left edge as the widest.
    const int left = (width() - contentWidth) / 2;
    const QPixmap pixmap = Icons::pixmap(m_iconName, ink, icon, devicePixelRatioF());
    painter.drawPixmap(left, (height() - icon) / 2, pixmap);

    painter.setFont(font);
    painter.setPen(ink);
    const int blockHeight = int(lines.size()) * metrics.lineSpacing();
    int y = (height() - blockHeight) / 2;
    for (const QString &line : lines) {
        painter.drawText(QRect(left + icon + iconGap, y, linesWidth, metrics.lineSpacing()),
                         Qt::AlignLeft | Qt::AlignVCenter, line);
        y += metrics.lineSpacing();
    }
}

// Enter presses the button too, as it does a form's default button.
void PrimaryButton::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (isEnabled())
            click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void PrimaryButton::resizeEvent(QResizeEvent *event) {
    QAbstractButton::resizeEvent(event);
    // The spinner is placed by hand, not by a layout, so it has to be centred again for each new
    // size.
    refresh();
}

// A change of the text scale arrives as a new style sheet: the height follows the font.
void PrimaryButton::changeEvent(QEvent *event) {
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange)
        updateGeometry();
}
