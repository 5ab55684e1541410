/*
 * Asks for a date or a time in a dialog card and resumes the caller with the answer. Both pickers
 * follow the same path: build the card and its editor, attach Cancel and OK, show the dialog,
 * focus the editor, then wait for the QVariant the card closes with. The type of that QVariant
 * tells an answer from a dismissal.
 */
#include "chat_when_picker.h"

#include "theme.h"
#include "ui/dialog_card.h"
#include "ui/navigator.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <functional>

namespace ChatWhenPicker {

namespace {

// Free functions have no QObject::tr, so this one fixes the translation context by name.
QString tr(const char *text) {
    return QCoreApplication::translate("ChatWhenPicker", text);
}

// Cancel answers nothing; OK answers what `answer` reads from the picker at that moment.
void addActions(DialogCard *card, const std::function<QVariant()> &answer) {
    card->addClosingAction(tr("Cancelar"), Theme::primary, QVariant());
    QPushButton *ok = card->addAction(tr("OK"), Theme::primary);
    QObject::connect(ok, &QPushButton::clicked, card,
                     [card, answer] { card->closeWith(answer()); });
}

} // namespace

QCoro::Task<std::optional<QDate>> pickDate(Navigator *navigator, QDate initial, QDate first,
                                           QDate last) {
    auto *card = new DialogCard(tr("Selecionar data"));
    auto *calendar = new QCalendarWidget(card);
    calendar->setLocale(QLocale());
    calendar->setDateRange(first, last);
    calendar->setSelectedDate(initial);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setAccessibleName(tr("Selecionar data"));
    card->body()->addWidget(calendar);
    addActions(card, [calendar] { return QVariant(calendar->selectedDate()); });
    // Enter or a double click on a day answers at once, without OK.
    QObject::connect(calendar, &QCalendarWidget::activated, card,
                     [card](QDate date) { card->closeWith(date); });

    auto pending = navigator->showDialog(card);
    // Has to come before the co_await: nothing after it runs until the dialog is closed.
    calendar->setFocus(Qt::PopupFocusReason);
    const QVariant result = co_await pending;
    // Cancel closes with an invalid QVariant, whose type is not QDate, so it ends as nullopt.
    if (result.typeId() != QMetaType::QDate)
        co_return std::nullopt;
    co_return result.toDate();
}

QCoro::Task<std::optional<QTime>> pickTime(Navigator *navigator, QTime initial) {
    auto *card = new DialogCard(tr("Selecionar horário"));
    auto *edit = new QTimeEdit(initial, card);
    edit->setLocale(QLocale());
    edit->setDisplayFormat(QStringLiteral("HH:mm"));
    edit->setAccessibleName(tr("Selecionar horário"));
    Theme::setFontRole(edit, FontRole::Title);
    card->body()->addWidget(edit);
    addActions(card, [edit] { return QVariant(edit->time()); });

    auto pending = navigator->showDialog(card);
    edit->setFocus(Qt::PopupFocusReason);
    const QVariant result = co_await pending;
    // Testing the type keeps midnight, 00:00, a valid answer.
    if (result.typeId() != QMetaType::QTime)
        co_return std::nullopt;
    co_return result.toTime();
}

} // namespace ChatWhenPicker
