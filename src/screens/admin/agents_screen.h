#pragma once

#include "admin_list_screen.h"
#include "models/server_config.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>

class ChatwootApi;
class ChatwootCable;

// The account's agents with their availability: invite one, remove one, and open the
// conversations assigned to one.
class AgentsScreen : public AdminListScreen {
    Q_OBJECT
public:
    // `api` and `cable` belong to the opener; server, account and cable only pass on to the
    // conversations of an agent.
    AgentsScreen(ChatwootApi *api, const ServerConfig &server, qint64 accountId,
                 ChatwootCable *cable, QWidget *parent = nullptr);

    QCoro::Task<> _addDialog();
    QCoro::Task<> _delete(QJsonObject agent);
    // Pushes the conversations assigned to the agent.
    void _openAgent(const QJsonObject &agent);

protected:
    QCoro::Task<AdminListing> fetch(ChatwootApi *api) override;
    QWidget *rowFor(const QJsonObject &agent) override;

private:
    ServerConfig m_server;
    qint64 m_accountId;
    QPointer<ChatwootCable> m_cable;
};
