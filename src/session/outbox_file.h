#pragma once

#include "outbox_entry.h"

#include <QList>
#include <QString>

// The unsent messages of one account on disk: one small file per server and account in the
// app's local (never roaming) data folder, readable by the user only, replaced whole at each
// change so that a crash leaves the list before or after it, never half of one.
namespace OutboxFile {

// The folder the files live in: "outbox" in the app's local data folder unless set (tests).
QString folder();
void setFolder(const QString &folder);

QList<OutboxEntry> load(const QString &serverId, qint64 accountId);
// False when the disk refused.
bool save(const QString &serverId, qint64 accountId, const QList<OutboxEntry> &entries);
// How many unsent messages the server's accounts hold on disk.
int countOfServer(const QString &serverId);
// Forgets them (the server was removed).
void removeServer(const QString &serverId);

} // namespace OutboxFile
