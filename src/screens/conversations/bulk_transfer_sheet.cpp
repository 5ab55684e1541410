/*
 * Fills one sheet with two groups of choices, teams and agents, and keeps a list of targets beside
 * it. Teams and agents share a single numbering, so the index the sheet closes with is enough to
 * find both the kind and the id of the target.
 */
#include "bulk_transfer_sheet.h"

#include "screens/common/choice_row.h"
#include "screens/common/choice_sheet.h"
#include "ui/avatar.h"

#include <QCoreApplication>

namespace BulkTransferSheet {

// Both lists are read only before the co_await, and the answer comes from the local targets, so
// the caller's lists are not needed during the wait.
QCoro::Task<std::optional<TransferTarget>>
choose(Navigator *navigator, const QList<QJsonObject> &teams, const QList<QJsonObject> &agents) {
    // What each choice stands for, by the index it closes the sheet with.
    QList<TransferTarget> targets;
    auto *sheet = new ChoiceSheet(
        QCoreApplication::translate("BulkTransferSheet", "Transferir selecionadas"));
    if (!teams.isEmpty())
        sheet->addCaption(QCoreApplication::translate("BulkTransferSheet", "FILAS"));
    for (const QJsonObject &team : teams) {
        QWidget *icon = ChoiceRow::iconPicture(QStringLiteral("groups"));
        // The size before the append is the index the new target gets: two teams take 0 and 1, and
        // the first agent takes 2. Captions take no number.
        sheet->addChoice(icon, team.value(QLatin1String("name")).toString(), int(targets.size()));
        targets.append({TransferTarget::Kind::Team, team.value(QLatin1String("id")).toInteger()});
    }
    sheet->addCaption(QCoreApplication::translate("BulkTransferSheet", "AGENTES"));
    for (const QJsonObject &agent : agents) {
        const QString name = agent.value(QLatin1String("name")).toString();
        auto *avatar = new Avatar(ChoiceRow::pictureSize);
        avatar->setName(name);
        sheet->addChoice(avatar, name, int(targets.size()));
        targets.append({TransferTarget::Kind::Agent, agent.value(QLatin1String("id")).toInteger()});
    }

    const qreal maxHeight = 0.7;
    auto pending = sheet->open(navigator, maxHeight);
    const QVariant result = co_await pending;
    bool ok = false;
    const int index = result.toInt(&ok);
    if (!ok || index < 0 || index >= targets.size())
        co_return std::nullopt;
    co_return targets[index];
}

} // namespace BulkTransferSheet
