/*
 * Builds the objects of an account and shares them among its holders. open() finds a running
 * session in a process-wide table of weak references, so the table never keeps one alive; a busy
 * outbox does, through holdWhileSending(), which makes the session hold itself. Live events enter
 * through the connection that cable() creates on first use and fan out to the outbox, conversation
 * store, alerts and unread count. messages() shares its stores by weak reference too. The tables
 * have no lock, so calls belong on one thread.
 */
#include "account_session.h"

#include "account_alerts.h"
#include "account_directory.h"
#include "conversation_store.h"
#include "label_palette.h"
#include "message_store.h"
#include "open_chats.h"
#include "outbox.h"
#include "services/cable_event.h"
#include "services/chatwoot_cable.h"
#include "unread_conversations.h"

#include <QCoreApplication>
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
    // A new key gets an empty slot here. The reference must stay valid until the session is stored
    // in it, so nothing in between may insert into or remove from the table.
    std::weak_ptr<AccountSession> &slot = running()[keyOf(server.id, account.id)];
    if (std::shared_ptr<AccountSession> session = slot.lock()) {
        session->setServer(server);
        return session;
    }
    // The constructor is private, which std::make_shared could not reach.
    std::shared_ptr<AccountSession> session(new AccountSession(server, account.id, tuning));
    slot = session;
    // The outbox may be busy before busyChanged is connected, so its state is taken once by hand.
    // This cannot move into the constructor: shared_from_this() needs the shared_ptr to exist.
    session->holdWhileSending(session->m_outbox->isBusy());
    connect(session->m_outbox, &Outbox::busyChanged, session.get(),
            [raw = session.get()](bool busy) { raw->holdWhileSending(busy); });
    return session;
}

AccountSession *AccountSession::owning(const ChatwootApi *api) {
    if (!api)
        return nullptr;
    for (const std::weak_ptr<AccountSession> &slot : std::as_const(running())) {
        const std::shared_ptr<AccountSession> session = slot.lock();
        // The local hold ends on return, so the caller gets a pointer that keeps nothing alive;
        // holdFor() is for work that outlasts the call.
        if (session && session->api() == api)
            return session.get();
    }
    return nullptr;
}

std::shared_ptr<AccountSession> AccountSession::holdFor(const ChatwootApi *api) {
    AccountSession *session = owning(api);
    return session ? session->shared_from_this() : nullptr;
}

void AccountSession::dropSendsOf(const QString &serverId) {
    // The loop runs over a copy, because letting go of `session` may run its destructor, which
    // removes entries from the table.
    for (const std::weak_ptr<AccountSession> &slot : running().values()) {
        const std::shared_ptr<AccountSession> session = slot.lock();
        if (session && session->server().id == serverId)
            session->outbox()->dropAll();
    }
}

AccountSession::AccountSession(const ServerConfig &server, qint64 accountId, Tuning tuning)
    : m_server(server)
    , m_accountId(accountId)
    , m_tuning(tuning)
    , m_api(std::make_unique<ChatwootApi>(server.baseUrl(), server.token, accountId,
                                          tuning.deadlines))
    , m_chats(new OpenChats(this))
    , m_outbox(new Outbox(m_api.get(), {server.id, accountId, server.agentId},
                          tuning.outboxRetryDelay, this))
    , m_conversations(new ConversationStore(this))
    , m_alerts(new AccountAlerts(server.id, accountId, server.agentId, m_chats, this))
    , m_unread(new UnreadConversations(m_chats, this))
    , m_directory(new AccountDirectory(m_api.get(), this))
    , m_labels(new LabelPalette(m_api.get(), this)) {
    // Null for a conversation whose store nobody holds; otherwise the pointer lasts only as long
    // as its holders.
    m_outbox->setStoreLookup(
        [this](qint64 conversationId) { return m_messages.value(conversationId).lock().get(); });
}

LabelPalette *AccountSession::labelPalette() {
    m_labels->readOnce();
    return m_labels;
}

// Repeated busy calls take one hold only. On release the hold moves into a queued call whose empty
// lambda merely carries it, so the destructor cannot run inside the outbox's own signal.
void AccountSession::holdWhileSending(bool busy) {
    if (busy) {
        if (!m_heldBySends)
            m_heldBySends = shared_from_this();
        // Sends that waited on disk need the connection to hear it come back.
        cable();
        return;
    }
    // Let go once the sender's call is over: the last hold may be this one.
    if (m_heldBySends)
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [hold = std::move(m_heldBySends)] {},
            Qt::QueuedConnection);
    m_heldBySends.reset();
}

AccountSession::~AccountSession() {
    // This session's weak reference has expired by now, so a live one under the key belongs to a
    // newer session.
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

// Only the alerts learn the new agent id at once; the REST client and an open connection stay as
// they were built.
void AccountSession::setServer(const ServerConfig &server) {
    m_server = server;
    m_alerts->setAgentId(server.agentId);
}

ChatwootCable *AccountSession::cable() {
    // Checked on every call, so a token that arrives through setServer() opens the connection at
    // the next ask.
    if (!m_cable && !m_server.pubsubToken.isEmpty()) {
        m_cable = new ChatwootCable(m_server.cableUrl(), m_server.pubsubToken, m_accountId,
                                    m_server.agentId, m_tuning.reconnectDelay);
        // All listeners are attached before connect(), so none misses an early event. Direct
        // connections run in the order made: the outbox takes an event before the conversation
        // store, the alerts and the unread count.
        QObject::connect(m_cable, &ChatwootCable::eventReceived, m_outbox, &Outbox::takeEvent);
        QObject::connect(
            m_cable, &ChatwootCable::eventReceived, m_conversations,
            [store = m_conversations](const CableEvent &event) { store->apply(event); });
        QObject::connect(m_cable, &ChatwootCable::connectedChanged, m_outbox,
                         &Outbox::setConnected);
        QObject::connect(m_cable, &ChatwootCable::eventReceived, m_alerts, &AccountAlerts::onEvent);
        QObject::connect(m_cable, &ChatwootCable::eventReceived, m_unread,
                         &UnreadConversations::onEvent);
        m_cable->connect();
    }
    return m_cable;
}

std::shared_ptr<MessageStore> AccountSession::messages(qint64 conversationId) {
    if (std::shared_ptr<MessageStore> held = m_messages.value(conversationId).lock())
        return held;
    auto store = std::make_shared<MessageStore>();
    // The store is not in m_messages yet, so the outbox's lookup could not find it and is handed
    // it directly.
    m_outbox->showIn(conversationId, store.get());
    // Entries whose holders have left are cleared only here, when a store is added, which keeps
    // the table from growing with every chat visited.
    m_messages.removeIf([](const auto &entry) { return entry.value().expired(); });
    m_messages.insert(conversationId, store);
    return store;
}
