#pragma once

#include "models/server_config.h"

#include <QFrame>

// One registered server: its host and agent, actions to enter a new token and to remove it,
// and one line per account that opens it. The screen decides what opening and removing do.
class ServerCard : public QFrame {
    Q_OBJECT
public:
    explicit ServerCard(const ServerConfig &server, QWidget *parent = nullptr);

    const ServerConfig &server() const { return m_server; }

signals:
    void accountOpened(const ServerConfig &server, const ChatAccount &account);
    void removeRequested(const ServerConfig &server);
    void newTokenRequested(const ServerConfig &server);

private:
    QWidget *buildHeader();

    ServerConfig m_server;
};
