#pragma once

#include "ui/navigator.h"
#include "ui/section_caption.h"
#include "ui/toast.h"

#include <QLabel>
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

inline QStringList captions(QWidget *sheet) {
    return texts<SectionCaption>(sheet);
}

inline QString title(QWidget *sheet) {
    auto *heading = sheet->findChild<QLabel *>("sheetTitle");
    return heading ? heading->text() : QString();
}

// The toast on show in the window, or null.
inline Toast *shownToast(QWidget *window) {
    for (Toast *toast : window->findChildren<Toast *>(Qt::FindDirectChildrenOnly))
        if (toast->isVisible())
            return toast;
    return nullptr;
}

// A click outside the top sheet or dialog.
inline void dismiss(Navigator *navigator) {
    QTest::mouseClick(navigator->top()->parentWidget(), Qt::LeftButton, {}, QPoint(5, 5));
}

} // namespace SheetProbe
