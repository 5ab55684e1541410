/*
 * Builds a column of logo, account name, host and a row of two pills over a painted gradient. The
 * constructor fixes all of it except the availability, which setAvailability hands on to its pill.
 * A press on that pill leaves the header as availabilityClicked, so the header itself changes
 * nothing in response.
 */
#include "drawer_header.h"

#include "drawer_availability_pill.h"
#include "ui/logo_badge.h"

#include "theme.h"
#include "ui/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The same translucent white as the availability pill's idle fill, so that the two pills side by
// side match.
const QColor pillFill(255, 255, 255, 61);

// Plain text keeps an account name or host containing markup from being rendered as rich text. The
// colour is written with its alpha, so muted, translucent colours survive the style sheet.
QLabel *textOnGradient(const QString &text, FontRole role, const QColor &color, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb)));
    Theme::setFontRole(label, role);
    return label;
}

// The role is information only, so a plain pill of labels rather than a button.
QWidget *rolePill(bool admin, QWidget *parent) {
    auto *pill = new QWidget(parent);
    pill->setObjectName(QStringLiteral("drawerRolePill"));
    pill->setAttribute(Qt::WA_StyledBackground);
    // The object name in the selector keeps the background and radius off the labels inside, which
    // would inherit a bare rule. The fill's alpha of 61 becomes the leading 3d in the colour's
    // name.
    pill->setStyleSheet(QStringLiteral("#drawerRolePill { background: %1; border-radius: 13px; }")
                            .arg(pillFill.name(QColor::HexArgb)));
    auto *row = new QHBoxLayout(pill);
    row->setContentsMargins(8, 4, 10, 4);
    row->setSpacing(4);
    row->addWidget(new IconLabel(admin ? QStringLiteral("shield") : QStringLiteral("person"),
                                 Theme::onPrimary, 14, pill));
    auto *text =
        textOnGradient(admin ? DrawerHeader::tr("Administrador") : DrawerHeader::tr("Agente"),
                       FontRole::Caption, Theme::onPrimary, pill);
    text->setObjectName(QStringLiteral("drawerRole"));
    // Appended, because setStyleSheet replaces the whole sheet and the colour set by
    // textOnGradient would be lost.
    text->setStyleSheet(text->styleSheet() + QStringLiteral(" font-weight: 600;"));
    row->addWidget(text);
    return pill;
}

} // namespace

DrawerHeader::DrawerHeader(const QString &accountName, const QString &host, bool admin,
                           const QString &availability, QWidget *parent)
    : QWidget(parent)
    , m_availability(new DrawerAvailabilityPill(availability, this)) {
    m_availability->setObjectName(QStringLiteral("drawerAvailability"));
    connect(m_availability, &DrawerAvailabilityPill::clicked, this,
            &DrawerHeader::availabilityClicked);

    auto *name = textOnGradient(accountName, FontRole::Title, Theme::onPrimary, this);
    name->setObjectName(QStringLiteral("drawerAccountName"));
    // A long account name wraps onto more lines and makes the header taller.
    name->setWordWrap(true);
    auto *hostLabel = textOnGradient(host, FontRole::Body, Theme::onPrimaryMuted, this);
    hostLabel->setObjectName(QStringLiteral("drawerHost"));

    auto *pills = new QHBoxLayout;
    pills->setSpacing(8);
    pills->addWidget(rolePill(admin, this));
    pills->addWidget(m_availability);
    // The stretch takes the spare width, so both pills stay at the left at their own size.
    pills->addStretch();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 24, 20, 20);
    column->setSpacing(4);
    column->addWidget(new LogoBadge(56, 40, 14, Qt::white, this));
    column->addSpacing(12);
    column->addWidget(name);
    column->addWidget(hostLabel);
    column->addSpacing(10);
    column->addLayout(pills);
}

void DrawerHeader::setAvailability(const QString &availability) {
    m_availability->setAvailability(availability);
}

// The gradient is worked out from the current rectangle at each paint, so it spans the header at
// any size.
void DrawerHeader::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), Theme::headerGradient(QRectF(rect())));
}
