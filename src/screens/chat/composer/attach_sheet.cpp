/*
 * Offers three attachment sources in a sheet and turns the answer back into a Source. Each row
 * carries its enumerator's integer value, not its position in the list, so the rows can be
 * reordered freely.
 */
#include "attach_sheet.h"

#include "screens/common/choice_row.h"
#include "screens/common/choice_sheet.h"
#include "theme.h"

#include <QCoreApplication>

namespace AttachSheet {

namespace {

QString tr(const char *text) {
    return QCoreApplication::translate("AttachSheet", text);
}

} // namespace

QCoro::Task<std::optional<Source>> choose(Navigator *navigator) {
    struct Item {
        const char *icon;
        QString label;
        Source source;
    };
    const Item items[] = {
        {"photo_camera", tr("Câmera"), Source::Camera},
        {"photo_library", tr("Galeria"), Source::Gallery},
        {"description", tr("Arquivo"), Source::File},
    };
    auto *sheet = new ChoiceSheet(QString());
    for (const Item &item : items)
        sheet->addChoice(
            ChoiceRow::iconPicture(QString::fromLatin1(item.icon), Theme::softLavender), item.label,
            int(item.source));
    auto pending = sheet->open(navigator);
    const QVariant result = co_await pending;
    bool ok = false;
    const int value = result.toInt(&ok);
    // Relies on Camera being the first enumerator and File the last; a source added after File
    // would be refused here until the bound moves.
    if (!ok || value < int(Source::Camera) || value > int(Source::File))
        co_return std::nullopt;
    co_return Source(value);
}

} // namespace AttachSheet
