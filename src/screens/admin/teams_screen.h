#pragma once

#include "admin_list_screen.h"

#include <QJsonObject>
#include <QList>

class ChatwootApi;

// The account's teams, which agents know as queues ("filas"): create one, delete one, choose
// its agents.
class TeamsScreen : public AdminListScreen {
    Q_OBJECT
public:
    // `api` belongs to the opener.
    explicit TeamsScreen(ChatwootApi *api, QWidget *parent = nullptr);

    const QList<QJsonObject> &teams() const { return items(); }

    QCoro::Task<> _createDialog();
    QCoro::Task<> _deleteTeam(QJsonObject team);
    QCoro::Task<> _manageMembers(QJsonObject team);

protected:
    QCoro::Task<AdminListing> fetch(ChatwootApi *api) override;
    QWidget *rowFor(const QJsonObject &team) override;
};
