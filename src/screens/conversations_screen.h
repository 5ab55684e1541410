#pragma once

#include "models/server_config.h"

#include <QWidget>

// The working screen of one account of one server. For now only its bar, titled with the
// account's name; the conversation list comes later.
class ConversationsScreen : public QWidget {
    Q_OBJECT
public:
    ConversationsScreen(const ServerConfig &server, const ChatAccount &account,
                        QWidget *parent = nullptr);

    const ServerConfig &server() const { return m_server; }
    const ChatAccount &account() const { return m_account; }

private:
    ServerConfig m_server;
    ChatAccount m_account;
};
