#pragma once

#include "models/server_config.h"

#include <QCoroTask>
#include <QList>
#include <QWidget>

class FloatingButton;
class ServersLoadError;
class QStackedWidget;
class QVBoxLayout;
class RefreshableList;
class ServersEmptyState;
class Spinner;

// The registered servers, each with the agent's accounts on it. From here the agent opens an
// account, registers another server or removes one. It reads the stored servers when created.
class ServersScreen : public QWidget {
    Q_OBJECT
public:
    explicit ServersScreen(QWidget *parent = nullptr);

    const QList<ServerConfig> &servers() const { return m_servers; }
    bool isLoading() const { return m_loading; }

signals:
    // After every read of the stored servers, whether it succeeded or not.
    void loadFinished();

private:
    void render();
    void rebuildCards();
    void retry();
    QCoro::Task<> _load();
    QCoro::Task<> _openAccount(ServerConfig server, ChatAccount account);
    QCoro::Task<> _addServer();
    QCoro::Task<> _removeServer(ServerConfig server);
    QCoro::Task<> _enterNewToken(ServerConfig server);

    QStackedWidget *m_pages;
    Spinner *m_spinner;
    ServersEmptyState *m_empty;
    RefreshableList *m_list;
    QVBoxLayout *m_cards;
    ServersLoadError *m_failure;
    FloatingButton *m_addButton;

    QList<ServerConfig> m_servers;
    bool m_loading = true;
    // The last read of the stored servers failed (the store itself, not its content).
    bool m_failed = false;
};
