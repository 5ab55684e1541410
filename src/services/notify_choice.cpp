/*
 * Translates between the choices and their stored texts through one table searched in both
 * directions, so a text written by toKey reads back as the same choice.
 */
#include "notify_choice.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<NotifyChoice, const char *>, 4> keys{{
    {NotifyChoice::All, "all"},
    {NotifyChoice::MineAndUnassigned, "mine_and_unassigned"},
    {NotifyChoice::MineOnly, "mine"},
    {NotifyChoice::None, "none"},
}};

} // namespace

QString NotifyChoices::toKey(NotifyChoice choice) {
    for (const auto &[value, key] : keys)
        if (value == choice)
            return QString::fromLatin1(key);
    // Reached only by a value outside the table.
    return QStringLiteral("all");
}

NotifyChoice NotifyChoices::fromKey(const QString &key) {
    for (const auto &[value, text] : keys)
        if (key == QLatin1String(text))
            return value;
    return NotifyChoice::All;
}
