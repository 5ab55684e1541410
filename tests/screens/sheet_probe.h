#pragma once

#include "ui/navigator.h"
#include "ui/section_caption.h"
#include "ui/toast.h"

#include <QTest>

#include <algorithm>

// Reading a bottom sheet and the window's toast the way an agent sees them.
namespace SheetProbe {

// The widgets of a kind inside a sheet, from top to bottom.
template <typename T> QList<T *> topToBottom(QWidget *sheet) {
    QList<T *> widgets = sheet->findChildren<T *>();
    std::sort(widgets.begin(), widgets.end(), [](const QWidget *a, const QWidget *b) {
        return a->mapTo(a->window(), QPoint()).y() < b->mapTo(b->window(), QPoint()).y();
    });
    return widgets;
}

// The texts of the widgets of a kind, from top to bottom.
template <typename T> QStringList texts(QWidget *sheet) {
    QStringList found;
    for (const T *widget : topToBottom<T>(sheet))
        found << widget->text();
    return found;
}

QStringList captions(QWidget *sheet);
QString title(QWidget *sheet);
// The toast on show in the window, or null.
Toast *shownToast(QWidget *window);
// The text of the toast on show, or "" when none is.
QString toastText(QWidget *window);
// A click outside the top sheet or dialog.
void dismiss(Navigator *navigator);

} // namespace SheetProbe
