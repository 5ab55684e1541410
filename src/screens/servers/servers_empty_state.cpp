/*
 * Lays out a centred column with the logo badge, a title, a hint and an add button. The widget
 * keeps no state and opens nothing itself: pressing the button emits addRequested, and whoever is
 * connected decides what happens.
 */
#include "servers_empty_state.h"

#include "screens/common/primary_button.h"
#include "ui/logo_badge.h"

#include "theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int circleSide = 112;

QLabel *centredText(const QString &text, FontRole role, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    // Lets the longer hint break into several lines in a narrow window instead of setting a large
    // minimum width.
    label->setWordWrap(true);
    Theme::setFontRole(label, role);
    return label;
}

} // namespace

ServersEmptyState::ServersEmptyState(QWidget *parent)
    : QWidget(parent) {
    QLabel *title = centredText(tr("Nenhum servidor cadastrado"), FontRole::Title, this);
    title->setStyleSheet(QStringLiteral("font-weight: 700;"));
    QLabel *hint = centredText(tr("Adicione um servidor Chatwoot com URL e token para começar."),
                               FontRole::Body, this);
    hint->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::mutedGrey.name()));

    auto *add = new PrimaryButton(QStringLiteral("add"), tr("Adicionar servidor"), this);
    add->setObjectName(QStringLiteral("addServerButton"));
    add->setAction([this] { emit addRequested(); });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(12);
    // This stretch and the equal one at the end share the spare height, which keeps the group
    // vertically centred.
    column->addStretch();
    // AlignHCenter keeps the badge at its own width; without it the column would stretch its cell
    // across the window.
    column->addWidget(new LogoBadge(circleSide, 64, circleSide / 2, Theme::softLavender, this), 0,
                      Qt::AlignHCenter);
    column->addSpacing(8);
    column->addWidget(title);
    column->addWidget(hint);
    column->addSpacing(16);
    column->addWidget(add);
    column->addStretch();
}
