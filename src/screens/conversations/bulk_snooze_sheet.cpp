/*
 * Builds a sheet with one choice per snooze option, each carrying its index, and turns the index
 * the sheet closes with back into that option's time.
 */
#include "bulk_snooze_sheet.h"

#include "screens/common/choice_row.h"
#include "screens/common/choice_sheet.h"
#include "theme.h"

#include <QCoreApplication>

namespace BulkSnoozeSheet {

QCoro::Task<std::optional<QDateTime>> choose(Navigator *navigator,
                                             const QList<SnoozeOption> &options) {
    // The caller's list may be gone when the agent chooses: answer from a copy.
    const QList<SnoozeOption> shown = options;
    auto *sheet = new ChoiceSheet(
        QCoreApplication::translate("BulkSnoozeSheet", "Adiar selecionadas — volta automático"));
    for (int index = 0; index < shown.size(); ++index) {
        QWidget *clock = ChoiceRow::iconPicture(QStringLiteral("schedule"), Theme::softLavender);
        sheet->addChoice(clock, shown[index].label, index);
    }

    auto pending = sheet->open(navigator);
    const QVariant result = co_await pending;
    bool ok = false;
    // An invalid QVariant converts to 0 with ok false; without the test of ok, a sheet closed with
    // no result would pick the first option.
    const int index = result.toInt(&ok);
    if (!ok || index < 0 || index >= shown.size())
        co_return std::nullopt;
    co_return shown[index].until;
}

} // namespace BulkSnoozeSheet
