#pragma once

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace BulkRun {

using Action = std::function<QCoro::Task<>(qint64 conversationId)>;
using Reload = std::function<QCoro::Task<>()>;

// One bulk action over selected conversations. Tells at once what it is doing ("Fechando 3
// conversa(s)…"), runs `action` for every id at the same time and waits for all of them, then
// reloads and reports: "✓ 3 fechada(s)" when all succeeded, "Falha em 1 de 3 conversa(s)"
// when some failed. The reload runs after failures too, as the others did change on the
// server. `reload` and the report belong to the screen `guard` stands for: once it is gone,
// neither runs. Never throws.
QCoro::Task<> run(QList<qint64> ids, QString verb, QString doneWord, Action action, Reload reload,
                  QPointer<QObject> guard);

} // namespace BulkRun
