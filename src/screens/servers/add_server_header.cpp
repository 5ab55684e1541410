/*
 * Lays out a back button, a logo and two texts over a gradient that paintEvent() draws itself. The
 * button is only built and exposed here; its click is connected by the owner. The child widgets
 * leave their backgrounds clear enough for the gradient to act as the backdrop of the whole block.
 */
#include "add_server_header.h"

#include "ui/logo_badge.h"

#include "theme.h"
#include "ui/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr qreal cornerRadius = 28;

// Makes a wrapping label in the given colour, whatever that colour is. Plain text format keeps the
// string from being read as markup, and its line break still splits the line.
QLabel *whiteLabel(const QString &text, FontRole role, const QColor &color, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // The four channels are written out because QColor::name() leaves out the alpha by default,
    // which would make a translucent colour opaque.
    label->setStyleSheet(QStringLiteral("color: rgba(%1, %2, %3, %4);")
                             .arg(color.red())
                             .arg(color.green())
                             .arg(color.blue())
                             .arg(color.alpha()));
    Theme::setFontRole(label, role);
    return label;
}

} // namespace

AddServerHeader::AddServerHeader(QWidget *parent)
    : QWidget(parent)
    , m_back(new QToolButton(this)) {
    m_back->setIcon(Icons::icon(QStringLiteral("arrow_back"), Theme::onPrimary));
    m_back->setIconSize(QSize(24, 24));
    m_back->setAccessibleName(tr("Voltar"));
    m_back->setToolTip(tr("Voltar"));
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setAutoRaise(true);
    m_back->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 20px;"
                                         " padding: 8px; background: transparent; }"
                                         " QToolButton:hover, QToolButton:focus {"
                                         " background: rgba(255, 255, 255, 40); }"));

    auto *backRow = new QHBoxLayout;
    backRow->addWidget(m_back);
    backRow->addStretch();

    auto *column = new QVBoxLayout(this);
    // The left margin is 16 here and 8 more in the body, so the texts start at 24, equal to the
    // right margin. The arrow lines up with them, since the button has 8 pixels of padding of its
    // own.
    column->setContentsMargins(16, 12, 24, 32);
    column->setSpacing(12);
    column->addLayout(backRow);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 0, 0, 0);
    body->setSpacing(12);
    body->addWidget(new LogoBadge(72, 56, 18, Qt::white, this));
    body->addWidget(whiteLabel(tr("Conectar servidor"), FontRole::Title, Theme::onPrimary, this));
    body->addWidget(whiteLabel(tr("Informe a URL e o token do seu Chatwoot.\nO app valida e "
                                  "lista suas contas."),
                               FontRole::Body, Theme::onPrimaryMuted, this));
    column->addLayout(body);
}

void AddServerHeader::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area(rect());
    // Square top corners, rounded lower ones.
    QPainterPath path;
    path.moveTo(area.topLeft());
    path.lineTo(area.topRight());
    path.lineTo(area.right(), area.bottom() - cornerRadius);
    // The curve's control point is the square corner itself. In an area of 400 by 200 the side
    // stops at (400, 172) and the curve bends towards (400, 200) to end at (372, 200).
    path.quadTo(area.bottomRight(), QPointF(area.right() - cornerRadius, area.bottom()));
    path.lineTo(area.left() + cornerRadius, area.bottom());
    path.quadTo(area.bottomLeft(), QPointF(area.left(), area.bottom() - cornerRadius));
    path.closeSubpath();
    painter.fillPath(path, Theme::headerGradient(area));
}
