#include "account_session.h"

#include "account_alerts.h"
#include "open_chats.h"
#include "services/chatwoot_cable.h"
#include "unread_conversations.h"

#include <QHash>

namespace {

QString keyOf(const QString &serverId, qint64 accountId) {
    return QStringLiteral("%1|%2").arg(serverId).arg(accountId);
}

QHash<QString, std::weak_ptr<AccountSession>> &running() {
    static QHash<QString, std::weak_ptr<AccountSession>> sessions;
    return sessions;
}

} // namespace

std::shared_ptr<AccountSession> AccountSession::open(const ServerConfig &server,
                                                     const ChatAccount &account) {
    return open(server, account, Tuning{});
}

std::shared_ptr<AccountSession> AccountSession::open(const ServerConfig &server,
                                                     const ChatAccount &account, Tuning tuning) {
    std::weak_ptr<AccountSession> &slot = running()[keyOf(server.id, account.id)];
    if (std::shared_ptr<AccountSession> session = slot.lock()) {
        session->setServer(server);
        return session;
    }
    std::shared_ptr<AccountSession> session(new AccountSession(server, account.id, tuning));
    slot = session;
    return session;
}

AccountSession *AccountSession::owning(const ChatwootApi *api) {
    if (!api)
        return nullptr;
    for (const std::weak_ptr<AccountSession> &slot : std::as_const(running())) {
        const std::shared_ptr<AccountSession> session = slot.lock();
        if (session && session->api() == api)
            return session.get();
    }
    return nullptr;
}

std::shared_ptr<AccountSession> AccountSession::holdFor(const ChatwootApi *api) {
    AccountSession *session = owning(api);
    return session ? session->shared_from_this() : nullptr;
}

AccountSession::AccountSession(const ServerConfig &server, qint64 accountId, Tuning tuning)
    : m_server(server)
    , m_accountId(accountId)
    , m_tuning(tuning)
    , m_api(std::make_unique<ChatwootApi>(server.baseUrl(), server.token, accountId,
                                          tuning.deadlines))
    , m_chats(new OpenChats(this))
    , m_alerts(new AccountAlerts(server.id, accountId, server.agentId, m_chats, this))
    , m_unread(new UnreadConversations(m_chats, this)) {}

AccountSession::~AccountSession() {
    const QString key = keyOf(m_server.id, m_accountId);
    // A session opened again since this one was let go keeps its slot.
    if (running().value(key).expired())
        running().remove(key);
    if (m_cable) {
        // Its listeners are gone with the views; presence stops with the socket.
        m_cable->dispose();
        m_cable->deleteLater();
    }
}

void AccountSession::setServer(const ServerConfig &server) {
    m_server = server;
    m_alerts->setAgentId(server.agentId);
}

ChatwootCable *AccountSession::cable() {
    if (!m_cable && !m_server.pubsubToken.isEmpty()) {
        m_cable = new ChatwootCable(m_server.cableUrl(), m_server.pubsubToken, m_accountId,
                                    m_server.agentId, m_tuning.reconnectDelay);
        connect(m_cable, &ChatwootCable::eventReceived, m_alerts, &AccountAlerts::onEvent);
        connect(m_cable, &ChatwootCable::eventReceived, m_unread, &UnreadConversations::onEvent);
        m_cable->connect();
    }
    return m_cable;
}
