/*
 * Builds a fixed card from a ProfileResult: a greeting row, a muted caption, then one icon row for
 * each account in the order given. The constructor does all the work and the profile itself is not
 * stored, so a different result needs a new card.
 */
#include "profile_card.h"

#include "services/profile_result.h"
#include "theme.h"
#include "ui/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QLabel *plainLabel(const QString &text, FontRole role, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    // Names come from the profile; with Qt's automatic format detection, markup inside one would
    // be rendered instead of shown as typed.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    Theme::setFontRole(label, role);
    return label;
}

QHBoxLayout *iconRow(const QString &iconName, const QColor &color, QLabel *label, QWidget *parent) {
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(new IconLabel(iconName, color, 22, parent));
    // Stretch 1 gives the label all the width the icon leaves, which is where long names wrap.
    row->addWidget(label, 1);
    return row;
}

} // namespace

ProfileCard::ProfileCard(const ProfileResult &profile, QWidget *parent)
    : QFrame(parent) {
    setProperty("card", true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);

    QLabel *greeting = plainLabel(tr("Olá, ") + profile.name, FontRole::Title, this);
    column->addLayout(iconRow(QStringLiteral("check_circle"), Theme::success, greeting, this));

    QLabel *found = plainLabel(tr("Contas encontradas:"), FontRole::Body, this);
    found->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::mutedGrey.name()));
    column->addWidget(found);

    for (const ChatAccount &account : profile.accounts) {
        QLabel *name = plainLabel(account.name, FontRole::BodyLarge, this);
        column->addLayout(iconRow(QStringLiteral("business"), Theme::primary, name, this));
    }
}
