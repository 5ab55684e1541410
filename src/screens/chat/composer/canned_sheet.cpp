/*
 * Offers canned responses in a sheet and suspends the caller until it closes. A click pops the
 * sheet with the entry's index, which is then looked up in the list of contents filled in the same
 * loop.
 */
#include "canned_sheet.h"

#include "canned_entry.h"
#include "screens/common/choice_sheet.h"
#include "ui/navigator.h"

#include <QCoreApplication>
#include <QPointer>

namespace CannedSheet {

QCoro::Task<std::optional<QString>> choose(Navigator *navigator, QList<QJsonObject> canned) {
    auto *sheet = new ChoiceSheet(QCoreApplication::translate("CannedSheet", "Respostas prontas"));
    QStringList contents;
    CannedEntry *first = nullptr;
    for (const QJsonObject &response : canned) {
        auto *entry = new CannedEntry(response);
        const int index = int(contents.size());
        contents << entry->content();
        // Pops only while this sheet is on top, so a second click after closing cannot take away
        // the page below.
        QObject::connect(entry, &CannedEntry::clicked, sheet,
                         [sheet, navigator = QPointer<Navigator>(navigator), index] {
                             if (navigator && navigator->top() == sheet)
                                 navigator->pop(index);
                         });
        sheet->addRow(entry);
        first = first ? first : entry;
    }
    auto pending = sheet->open(navigator, 0.6);
    if (first)
        first->setFocus(Qt::PopupFocusReason);
    const QVariant result = co_await pending;
    bool ok = false;
    // A result that is no number counts as a dismissal.
    const int index = result.toInt(&ok);
    if (!ok || index < 0 || index >= contents.size())
        co_return std::nullopt;
    co_return contents[index];
}

} // namespace CannedSheet
