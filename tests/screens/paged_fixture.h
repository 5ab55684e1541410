#pragma once

#include "standin_server.h"

#include <QJsonObject>
#include <QList>

// The stand-in server's first account holding longer lists than one page shows: conversations
// assigned to the signed-in agent (7), labelled "vip", newest activity first in id order, and
// contacts labelled "vip", most recently active first in id order. Names are "Cliente NN".
namespace PagedFixture {

inline constexpr qint64 signedInAgent = 7;

QJsonObject conversation(qint64 id, const QString &status, qint64 activity);
// `open` open conversations with ids 1…, then `pending` pending ones.
void fillConversations(StandinServer &server, int open, int pending = 0);
void fillContacts(StandinServer &server, int count);
// The ids from `first` to `last`, both included.
QList<qint64> idRange(qint64 first, qint64 last);

} // namespace PagedFixture
