#pragma once

#include "standin_data.h"

#include <QDateTime>

// The demo data: an agent in two accounts with everything every screen shows, made up in
// code from fixed tables, so the same clock always gives the same data.
namespace StandinDemoData {

// The signed-in agent of the demo, and lengths of time in seconds.
constexpr qint64 agentId = 7;
constexpr qint64 minute = 60;
constexpr qint64 hour = 60 * minute;
constexpr qint64 day = 24 * hour;

// The clock of the data tests see: 2024-06-10 12:00 UTC.
QDateTime fixedClock();
// Everything, with times counted back from now.
StandinData build(const QDateTime &now);

// The steps of build(), in this order, each in its own file.
void addDirectory(StandinData &data, qint64 now);     // profile, accounts, agents, teams, ...
void addContacts(StandinData &data, qint64 now);      // contacts with labels and attributes
void addConversations(StandinData &data, qint64 now); // conversations and their messages

} // namespace StandinDemoData
