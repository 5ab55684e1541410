#pragma once

#include <QMetaType>
#include <QString>

// Which customer messages of one account notify the agent. Mentions of the agent and
// conversations newly assigned to the agent notify under every choice but None.
enum class NotifyChoice { All, MineAndUnassigned, MineOnly, None };
Q_DECLARE_METATYPE(NotifyChoice)

namespace NotifyChoices {

// The stored form; an unknown text reads as All, the choice of an account never set.
QString toKey(NotifyChoice choice);
NotifyChoice fromKey(const QString &key);

} // namespace NotifyChoices
