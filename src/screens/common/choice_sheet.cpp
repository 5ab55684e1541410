/*
 * Collects captions and choices in a sheet, shows it through the navigator and resumes the caller
 * with the value of the pressed choice. m_navigator is empty until open runs, so a press before
 * that does nothing.
 */
#include "choice_sheet.h"

#include "choice_row.h"
#include "ui/navigator.h"
#include "ui/section_caption.h"

ChoiceSheet::ChoiceSheet(const QString &title, QWidget *parent)
    : SheetFrame(title, parent) {}

void ChoiceSheet::addCaption(const QString &text) {
    auto *caption = new SectionCaption(text);
    caption->setContentsMargins(24, 12, 24, 4);
    addRow(caption);
}

ChoiceRow *ChoiceSheet::addChoice(QWidget *leading, const QString &text, const QVariant &value) {
    auto *row = new ChoiceRow(leading, text);
    connect(row, &ChoiceRow::clicked, this, [this, value] {
        if (m_navigator && m_navigator->top() == this)
            m_navigator->pop(value);
    });
    addRow(row);
    // Remembered so that open can give it the focus; rows added straight through addRow do not
    // count.
    if (!m_firstChoice)
        m_firstChoice = row;
    return row;
}

QCoro::Task<QVariant> ChoiceSheet::open(Navigator *navigator, qreal maxHeightFraction) {
    m_navigator = navigator;
    auto pending = navigator->showSheet(this, maxHeightFraction);
    if (m_firstChoice)
        m_firstChoice->setFocus(Qt::PopupFocusReason);
    // The navigator deletes the sheet when it closes: nothing of it is touched after this.
    const QVariant result = co_await pending;
    co_return result;
}
