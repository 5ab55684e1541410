/*
 * Finds captions, title and toast by widget type or object name, giving an empty or null result
 * when title or toast is absent.
 */
#include "sheet_probe.h"

#include <QLabel>

namespace SheetProbe {

QStringList captions(QWidget *sheet) {
    return texts<SectionCaption>(sheet);
}

QString title(QWidget *sheet) {
    auto *heading = sheet->findChild<QLabel *>("sheetTitle");
    return heading ? heading->text() : QString();
}

Toast *shownToast(QWidget *window) {
    for (Toast *toast : window->findChildren<Toast *>(Qt::FindDirectChildrenOnly))
        if (toast->isVisible())
            return toast;
    return nullptr;
}

QString toastText(QWidget *window) {
    const Toast *toast = shownToast(window);
    return toast ? toast->text() : QString();
}

void dismiss(Navigator *navigator) {
    // The point must lie outside the top widget, which needs a parent to take the click.
    QTest::mouseClick(navigator->top()->parentWidget(), Qt::LeftButton, {}, QPoint(5, 5));
}

} // namespace SheetProbe
