#pragma once

#include "services/chatwoot_api.h"
#include "sheet_probe.h"
#include "standin_server.h"

#include <QTest>

// The ways a request can go wrong on the wire, put on one route of the stand-in server, and
// the readings that tell a screen settled after it: no spinner left turning, the expected
// message or toast, and the server's records as they were.
namespace FaultMatrix {

enum class Fault { Refused, ServerError, Deadline, Dropped, Truncated, WrongShape };

// Every fault with its row name, for the tables.
const QList<std::pair<const char *, Fault>> &all();

// The message a refused request carries, which screens that show the error's text show.
inline const QString refusal = QStringLiteral("Recusado pelo servidor");

// Deadlines short enough that a late answer passes them within a test.
ApiDeadlines shortDeadlines();

// A late answer never reaches the router, so a write that passed its deadline changed nothing
// on the stand-in either.
RouteOverride routeFor(Fault fault);
void inject(StandinServer &server, const QByteArray &method, const QString &path, Fault fault);

// Everything the stand-in keeps for an account, to compare before and after a failed write.
QByteArray snapshot(StandinServer &server, qint64 accountId = 1);

// A spinner still turning anywhere in the window.
bool spinning(QWidget *window);

using SheetProbe::toastText;

// Qt's HTTP layer sends a request again, once, when the connection closes before any answer.
// A write with a body goes out once (its body cannot be read twice); a delete has no body and
// may go out again, which deletes nothing more.
inline const char *const deleteResentAfterDrop = "a dropped delete may be sent a second time";

// How many requests of this method reached this path.
int countOf(const StandinServer &server, const QByteArray &method, const QString &path);

} // namespace FaultMatrix
