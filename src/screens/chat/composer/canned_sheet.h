#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

class Navigator;

namespace CannedSheet {

// A bottom sheet at most 60 % of the window high: the heading "Respostas prontas" and every
// response in the given order. Answers the content of the chosen one (the sheet is closed by
// then); nothing when the sheet is dismissed.
QCoro::Task<std::optional<QString>> choose(Navigator *navigator, QList<QJsonObject> canned);

} // namespace CannedSheet
