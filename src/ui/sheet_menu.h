#pragma once

#include "theme.h"

#include <QColor>
#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class Navigator;

// One row of a sheet menu: an icon, a text, and a check mark when it is the current choice.
struct SheetOption {
    QString iconName;
    QString text;
    QColor iconColor = Theme::primary;
    bool selected = false;
};

namespace SheetMenu {

// A bottom sheet with the title (none when empty) and one row per option. Answers the index of
// the chosen option; nothing when the sheet is dismissed.
QCoro::Task<std::optional<int>> choose(Navigator *navigator, const QString &title,
                                       const QList<SheetOption> &options);

} // namespace SheetMenu
