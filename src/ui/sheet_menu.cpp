/*
 * Builds a sheet with one clickable row per option, shows it through the navigator and suspends
 * until the route ends. A clicked row pops the sheet with its index, which travels back as the
 * route's result and becomes the return value.
 */
#include "sheet_menu.h"

#include "navigator.h"
#include "sheet_frame.h"
#include "sheet_menu_row.h"

#include <QVariant>

namespace SheetMenu {

QCoro::Task<std::optional<int>> choose(Navigator *navigator, const QString &title,
                                       const QList<SheetOption> &options) {
    auto *sheet = new SheetFrame(title);
    // The focus starts on the current choice, else on the first row.
    QWidget *focus = nullptr;
    bool focusSelected = false;
    for (int index = 0; index < options.size(); ++index) {
        const SheetOption &option = options[index];
        auto *row =
            new SheetMenuRow(option.iconName, option.iconColor, option.text, option.selected);
        QObject::connect(row, &SheetMenuRow::clicked, sheet, [navigator, sheet, index] {
            // Only the route on top may be popped: a click that arrives once the sheet is no
            // longer there would otherwise close another route.
            if (navigator->top() == sheet)
                navigator->pop(index);
        });
        sheet->addRow(row);
        // The first row is a fallback and the first selected one replaces it: with only option 2
        // selected, focus goes from row 0 to row 2.
        if (!focus || (option.selected && !focusSelected)) {
            focus = row;
            focusSelected = option.selected;
        }
    }

    auto pending = navigator->showSheet(sheet);
    if (focus)
        focus->setFocus(Qt::PopupFocusReason);
    const QVariant result = co_await pending;
    // An invalid variant means no row popped the sheet, which keeps a dismissal apart from index
    // 0.
    if (!result.isValid())
        co_return std::nullopt;
    co_return result.toInt();
}

} // namespace SheetMenu
