#pragma once

#include "models/server_config.h"
#include "services/chatwoot_api.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <memory>

class AccountAlerts;
class AccountDirectory;
class ChatwootCable;
class ConversationStore;
class LabelPalette;
class MessageStore;
class OpenChats;
class Outbox;
class UnreadConversations;

// One open account of one server: its REST client, its one live connection whatever the
// number of windows showing it, and its open chats. Screens and windows are views onto it:
// each that shows the account holds it, and it ends, closing its connection, when the last
// one lets go. Opening an account that is still held (a chat of it in a window of its own)
// gives the running session, not a second one.
class AccountSession : public QObject, public std::enable_shared_from_this<AccountSession> {
    Q_OBJECT
public:
    // Test hooks; the defaults are the product's.
    struct Tuning {
        ApiDeadlines deadlines = {};
        std::chrono::milliseconds reconnectDelay = std::chrono::seconds(3);
        std::chrono::milliseconds outboxRetryDelay = std::chrono::seconds(15);
    };

    // The running session of the account, or a new one (built with `tuning`).
    static std::shared_ptr<AccountSession> open(const ServerConfig &server,
                                                const ChatAccount &account);
    static std::shared_ptr<AccountSession> open(const ServerConfig &server,
                                                const ChatAccount &account, Tuning tuning);
    // The session whose client `api` is; null for a client of no session.
    static AccountSession *owning(const ChatwootApi *api);
    // A hold on that session, for a write that must end even if every view of the account
    // closes meanwhile (an account switch while a message is on its way).
    static std::shared_ptr<AccountSession> holdFor(const ChatwootApi *api);
    // The server is being removed: the outboxes of its running sessions drop what they hold.
    static void dropSendsOf(const QString &serverId);

    ~AccountSession() override;

    const ServerConfig &server() const { return m_server; }
    qint64 accountId() const { return m_accountId; }
    ChatwootApi *api() const { return m_api.get(); }
    OpenChats *openChats() const { return m_chats; }
    // Every send of the account. While it has something to send, it holds the session: a
    // send never ends with the windows that showed the account.
    Outbox *outbox() const { return m_outbox; }
    // The account's conversations as the lists know them, kept current by the live events.
    ConversationStore *conversations() const { return m_conversations; }
    // The messages of a conversation, one store whoever asks while any holder keeps it.
    std::shared_ptr<MessageStore> messages(qint64 conversationId);
    UnreadConversations *unread() const { return m_unread; }
    // The account's agents and teams, read on the first ask.
    AccountDirectory *directory() const { return m_directory; }
    // The account's label colours, read on the first ask.
    LabelPalette *labelPalette();

    // The record changed on disk (a pubsub token learnt): a connection opened from now uses it.
    void setServer(const ServerConfig &server);
    // The account's live connection, opened on the first ask; null while the record has no
    // pubsub token. Its events notify the agent as the account's notification choice says.
    ChatwootCable *cable();

private:
    AccountSession(const ServerConfig &server, qint64 accountId, Tuning tuning);
    void holdWhileSending(bool busy);

    ServerConfig m_server;
    qint64 m_accountId;
    Tuning m_tuning;
    std::unique_ptr<ChatwootApi> m_api;
    QPointer<ChatwootCable> m_cable;
    OpenChats *m_chats;
    Outbox *m_outbox;
    ConversationStore *m_conversations;
    std::shared_ptr<AccountSession> m_heldBySends;
    QHash<qint64, std::weak_ptr<MessageStore>> m_messages;
    AccountAlerts *m_alerts;
    UnreadConversations *m_unread;
    AccountDirectory *m_directory;
    LabelPalette *m_labels;
};
