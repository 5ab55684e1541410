/*
 * Lays out an icon, two texts and a switch, and keeps no value of its own: the switch holds the
 * state. A click on the row is passed to the switch, whose toggled signal is relayed as the row's
 * own. Values set from code take the quiet path, which mutes that signal.
 */
#include "switch_row.h"

#include "icons.h"
#include "theme.h"
#include "toggle_switch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

SwitchRow::SwitchRow(const QString &iconName, const QString &title, const QString &subtitle,
                     QWidget *parent)
    : QWidget(parent)
    , m_switch(new ToggleSwitch(this)) {
    // The visible texts are separate labels, so the switch needs them as its own name and
    // description for screen readers.
    m_switch->setAccessibleName(title);
    m_switch->setAccessibleDescription(subtitle);

    auto *titleLabel = new QLabel(title, this);
    Theme::setFontRole(titleLabel, FontRole::BodyLarge);
    titleLabel->setStyleSheet(QStringLiteral("font-weight: 600;"));
    auto *subtitleLabel = new QLabel(subtitle, this);
    Theme::setFontRole(subtitleLabel, FontRole::Caption);
    subtitleLabel->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::mutedGrey.name()));
    subtitleLabel->setWordWrap(true);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(titleLabel);
    texts->addWidget(subtitleLabel);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(16);
    row->addWidget(new IconLabel(iconName, Theme::primary, 24, this));
    // The stretch gives the texts all spare width, which keeps the switch at the far end.
    row->addLayout(texts, 1);
    row->addWidget(m_switch);
    setCursor(Qt::PointingHandCursor);

    // Whatever flips the switch (a click, the keyboard, a screen reader's toggle action, which
    // never clicks) reaches the row the same way; values read from the store come in quietly.
    connect(m_switch, &ToggleSwitch::toggled, this, &SwitchRow::toggled);
}

bool SwitchRow::isChecked() const {
    return m_switch->isChecked();
}

void SwitchRow::setCheckedQuietly(bool checked) {
    // Mutes the switch until the function returns, so the relay to the row's toggled stays silent.
    // Without it, loading a stored value would look like a choice made by the user.
    const QSignalBlocker blocker(m_switch);
    m_switch->setChecked(checked);
}

void SwitchRow::mouseReleaseEvent(QMouseEvent *event) {
    // A release outside the row does nothing, so dragging away cancels the click. Going through
    // click() rather than setting the value here lets the change take the same signal path as a
    // press on the switch.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_switch->click();
}
