#pragma once

#include <QCoroTask>
#include <QDate>
#include <QTime>

#include <optional>

class Navigator;

// Date and time pickers as dialogs on the navigator, in the application's default locale.
// Cancel, Escape or a click outside answers nothing.
namespace ChatWhenPicker {

// A month calendar that offers only the days from `first` to `last`.
QCoro::Task<std::optional<QDate>> pickDate(Navigator *navigator, QDate initial, QDate first,
                                           QDate last);
// Hours and minutes.
QCoro::Task<std::optional<QTime>> pickTime(Navigator *navigator, QTime initial);

} // namespace ChatWhenPicker
