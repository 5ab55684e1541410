#pragma once

#include "models/server_config.h"
#include "navigator_window.h"
#include "standin_server.h"

#include <QJsonObject>
#include <QList>
#include <QTemporaryDir>

#include <memory>

class ConversationsScreen;

// The app of an agent whose server is the stand-in, stored as the agent would have saved it,
// with in-memory storage, silent notifications and drafts in a folder of its own; the first
// conversation of the first account holds the history given. Ends all of it when it goes.
class LongHistoryFixture {
public:
    explicit LongHistoryFixture(const QList<QJsonObject> &history);
    ~LongHistoryFixture();
    LongHistoryFixture(const LongHistoryFixture &) = delete;
    LongHistoryFixture &operator=(const LongHistoryFixture &) = delete;

    bool isListening() const { return m_listening; }
    StandinServer &standin() { return *m_standin; }
    const ServerConfig &record() const { return m_record; }
    qint64 conversationId() const { return m_conversationId; }
    NavigatorWindow &window() { return *m_window; }
    // The first account's conversations, once its tabs have loaded.
    ConversationsScreen *openList();

private:
    std::unique_ptr<StandinServer> m_standin;
    QTemporaryDir m_drafts;
    std::unique_ptr<NavigatorWindow> m_window;
    ServerConfig m_record;
    qint64 m_conversationId = 0;
    bool m_listening = false;
};
