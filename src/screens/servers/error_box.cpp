/*
 * Shows an icon and a message in a tinted, outlined box that it paints itself. The label holds the
 * only copy of the message, which setMessage() writes and message() reads back. Showing and hiding
 * the box is left to its owner.
 */
#include "error_box.h"

#include "theme.h"
#include "ui/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

ErrorBox::ErrorBox(QWidget *parent)
    : QFrame(parent)
    , m_text(new QLabel(this)) {
    m_text->setWordWrap(true);
    // Messages are shown literally, so any markup in them appears as text.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_text->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::danger.name()));
    Theme::setFontRole(m_text, FontRole::Body);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(10);
    row->addWidget(new IconLabel(QStringLiteral("error_outline"), Theme::danger, 22, this), 0,
                   Qt::AlignTop);
    row->addWidget(m_text, 1);
}

void ErrorBox::setMessage(const QString &message) {
    m_text->setText(message);
    // Gives a screen reader the same words on the box itself.
    setAccessibleName(message);
}

QString ErrorBox::message() const {
    return m_text->text();
}

void ErrorBox::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor border = Theme::danger;
    border.setAlphaF(0.3f);
    painter.setPen(QPen(border, 1));
    painter.setBrush(Theme::dangerTint);
    // Half a pixel inwards, the 1 pixel outline fills whole pixels: in a box 100 wide it runs
    // along 0.5 and 99.5, covering 0 to 1 and 99 to 100, and is not clipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}
