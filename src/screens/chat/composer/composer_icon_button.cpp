/*
 * Sets up a flat icon button with a round hover and focus background, and remembers the icon's
 * name and colour so that they can be read back after a change.
 */
#include "composer_icon_button.h"

#include "theme.h"
#include "ui/icons.h"

ComposerIconButton::ComposerIconButton(const QString &iconName, const QColor &color,
                                       const QString &accessibleName, QWidget *parent)
    : QToolButton(parent) {
    setIconName(iconName, color);
    // With 7 px of padding on each side this makes 40 px, for which the 20 px radius gives a
    // circle.
    setIconSize(QSize(26, 26));
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(accessibleName);
    setToolTip(accessibleName);
    setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 20px; padding: 7px; }"
                                 " QToolButton:hover, QToolButton:focus { background: %1; }")
                      .arg(Theme::softLavender.name()));
}

void ComposerIconButton::setIconName(const QString &iconName, const QColor &color) {
    m_iconName = iconName;
    m_color = color;
    setIcon(Icons::icon(iconName, color));
}
