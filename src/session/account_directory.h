#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>

#include <QCoroTask>

class ChatwootApi;

// The account's agents and teams as the server lists them, read once for every chat of the
// account (a mention in a note picks from them), and again only after a failed read.
class AccountDirectory : public QObject {
    Q_OBJECT
public:
    explicit AccountDirectory(ChatwootApi *api, QObject *parent = nullptr);

    // Starts the read unless it is done or under way.
    void load();
    bool isLoaded() const { return m_loaded; }
    const QList<QJsonObject> &agents() const { return m_agents; }
    // Empty when the server refused the list: agents can still be mentioned.
    const QList<QJsonObject> &teams() const { return m_teams; }

signals:
    // The lists arrived (or the agents could not be read: isLoaded() stays false).
    void loaded();

private:
    QCoro::Task<> read();

    QPointer<ChatwootApi> m_api;
    QList<QJsonObject> m_agents;
    QList<QJsonObject> m_teams;
    bool m_loading = false;
    bool m_loaded = false;
};
