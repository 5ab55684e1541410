#include "drawer_entry_button.h"

#include "theme.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>

namespace {

constexpr qreal disabledOpacity = 0.4;

} // namespace

DrawerEntryButton::DrawerEntryButton(const QString &iconName, const QString &label, QWidget *parent)
    : SheetMenuRow(iconName, Theme::primary, label, false, parent) {
    // A menu entry, not a choice: screen readers must not announce it as "not checked".
    setCheckable(false);
}

void DrawerEntryButton::changeEvent(QEvent *event) {
    if (event->type() == QEvent::EnabledChange) {
        if (isEnabled()) {
            setGraphicsEffect(nullptr);
        } else {
            auto *dim = new QGraphicsOpacityEffect(this);
            dim->setOpacity(disabledOpacity);
            setGraphicsEffect(dim);
        }
    }
    SheetMenuRow::changeEvent(event);
}
