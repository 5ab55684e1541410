/*
 * Keeps an AccountSession per listened account in m_sessions and passes its unread and connection
 * signals on with the server and account ids attached. refresh() alone fills that table, by
 * comparing the stored records with what is held, so before its first run the queries answer false
 * or 0. The count for the open account travels apart from the table, through setOpenUnread().
 */
#include "background_accounts.h"

#include "account_session.h"
#include "services/chatwoot_cable.h"
#include "services/storage.h"
#include "unread_conversations.h"

#include <QPointer>

namespace {

BackgroundAccounts *&installed() {
    static BackgroundAccounts *accounts = nullptr;
    return accounts;
}

} // namespace

BackgroundAccounts *BackgroundAccounts::instance() {
    return installed();
}

BackgroundAccounts::BackgroundAccounts(QObject *parent)
    : QObject(parent) {
    installed() = this;
}

BackgroundAccounts::~BackgroundAccounts() {
    // A later instance may have installed itself meanwhile; destroying the older one must not
    // unset it.
    if (installed() == this)
        installed() = nullptr;
    // The sessions end here unless a window holds them; their cables go with them.
    m_sessions.clear();
}

// Server "s1" with account 7 gives "s1|7": account ids are only told apart together with their
// server.
QString BackgroundAccounts::keyOf(const QString &serverId, qint64 accountId) {
    return QStringLiteral("%1|%2").arg(serverId).arg(accountId);
}

QCoro::Task<> BackgroundAccounts::refresh() {
    QPointer<BackgroundAccounts> self(this);
    // Refreshes can overlap while the store is read. If a second call starts while the first
    // waits, m_refreshes becomes 2 and the first, holding ticket 1, returns without touching the
    // sessions.
    const quint64 ticket = ++m_refreshes;
    QList<ServerConfig> servers;
    QHash<QString, std::pair<ServerConfig, ChatAccount>> wanted;
    try {
        servers = co_await Storage::loadServers();
        for (const ServerConfig &server : std::as_const(servers)) {
            // Without a pubsub token there is nothing to listen to until the account is opened.
            if (server.pubsubToken.isEmpty())
                continue;
            for (const ChatAccount &account : server.accounts)
                if (co_await Storage::notifyChoice(server.id, account.id) != NotifyChoice::None)
                    wanted.insert(keyOf(server.id, account.id), {server, account});
        }
    } catch (const std::exception &) {
        // An unreadable store changes nothing: who listens keeps listening.
        co_return;
    }
    // A newer refresh read the store after this one.
    if (!self || ticket != m_refreshes)
        co_return;
    // Sessions no longer wanted go first; those that stay keep their connections and are only
    // given the new server record below.
    for (auto it = m_sessions.begin(); it != m_sessions.end();) {
        if (wanted.contains(it.key())) {
            ++it;
            continue;
        }
        // The ids are read before the erase, which may destroy the session they come from.
        const QString serverId = it.value()->server().id;
        const qint64 accountId = it.value()->accountId();
        it = m_sessions.erase(it);
        emit liveChanged(serverId, accountId, false);
    }
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        const auto &[server, account] = it.value();
        if (m_sessions.contains(it.key())) {
            m_sessions[it.key()]->setServer(server);
            continue;
        }
        std::shared_ptr<AccountSession> session = AccountSession::open(server, account);
        m_sessions.insert(it.key(), session);
        // The lambdas copy the ids because wanted, which server and account refer to, ends with
        // this coroutine.
        connect(session->unread(), &UnreadConversations::countChanged, this,
                [this, serverId = server.id, accountId = account.id](int count) {
                    emit unreadChanged(serverId, accountId, count);
                });
        ChatwootCable *cable = session->cable();
        if (!cable)
            continue;
        connect(cable, &ChatwootCable::connectedChanged, this,
                [this, serverId = server.id, accountId = account.id](bool live) {
                    emit liveChanged(serverId, accountId, live);
                });
    }
}

bool BackgroundAccounts::isListening(const QString &serverId, qint64 accountId) const {
    return m_sessions.contains(keyOf(serverId, accountId));
}

int BackgroundAccounts::unreadCount(const QString &serverId, qint64 accountId) const {
    // An unknown key yields a null pointer here and adds no entry to the table.
    const std::shared_ptr<AccountSession> session = m_sessions.value(keyOf(serverId, accountId));
    return session ? session->unread()->count() : 0;
}

void BackgroundAccounts::setOpenUnread(int count) {
    if (count == m_openUnread)
        return;
    m_openUnread = count;
    emit openUnreadChanged(count);
}

bool BackgroundAccounts::isLive(const QString &serverId, qint64 accountId) const {
    const std::shared_ptr<AccountSession> session = m_sessions.value(keyOf(serverId, accountId));
    return session && session->cable() && session->cable()->isConnected();
}
