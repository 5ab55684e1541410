/*
 * Turns the availability table into the lines of a sheet menu, waits for the agent to pick one and
 * maps the line's index back to the value the server knows.
 */
#include "availability_sheet.h"

#include "availability.h"
#include "ui/sheet_menu.h"

#include <QCoreApplication>

namespace AvailabilitySheet {

QCoro::Task<std::optional<QString>> choose(Navigator *navigator, const QString &current) {
    // The menu's answer is looked up in this same local table, so lines and values stay paired
    // across the wait.
    const QList<Availability::Option> table = Availability::options();
    QList<SheetOption> lines;
    for (const Availability::Option &option : table)
        lines.append({QStringLiteral("fiber_manual_record"), option.label, option.dot,
                      option.value == current});
    const QString title = QCoreApplication::translate("AvailabilitySheet", "Meu status");
    auto pending = SheetMenu::choose(navigator, title, lines);
    const std::optional<int> chosen = co_await pending;
    if (!chosen || *chosen < 0 || *chosen >= table.size())
        co_return std::nullopt;
    co_return table[*chosen].value;
}

} // namespace AvailabilitySheet
