// The list's live side: its connection, the events that change rows in place, and the
// reading that follows what no event told.
#include "conversations_screen.h"

#include "conversation_tab.h"
#include "conversations_app_bar.h"
#include "screens/common/list_sources.h"
#include "services/cable_event.h"
#include "services/chatwoot_api.h"
#include "services/chatwoot_cable.h"
#include "services/notifications.h"
#include "session/account_session.h"
#include "session/conversation_store.h"
#include "session/unread_conversations.h"
#include "ui/page_loader.h"
#include "widgets/conversation_list_model.h"

#include <QSet>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace {

// Events that tell of a change to what a row shows without carrying the row.
const QStringList rowlessEvents = {QStringLiteral("message.updated"),
                                   QStringLiteral("conversation.contact_changed"),
                                   QStringLiteral("conversation.unread_count_changed"),
                                   QStringLiteral("contact.updated"),
                                   QStringLiteral("contact.merged"),
                                   QStringLiteral("conversation.read"),
                                   QStringLiteral("conversation.resolved")};

// Events after which the tabs may show something else: a row's preview (a message edited,
// deleted or refused by its channel), its contact's name or picture (changed, or merged into
// another), its unread count, and its team (which some servers tell of alone).
const QStringList reloadingEvents = {QStringLiteral("message.created"),
                                     QStringLiteral("message.updated"),
                                     QStringLiteral("conversation.created"),
                                     QStringLiteral("conversation.status_changed"),
                                     QStringLiteral("conversation.updated"),
                                     QStringLiteral("conversation.contact_changed"),
                                     QStringLiteral("conversation.unread_count_changed"),
                                     QStringLiteral("assignee.changed"),
                                     QStringLiteral("team.changed"),
                                     QStringLiteral("contact.updated"),
                                     QStringLiteral("contact.merged"),
                                     QStringLiteral("conversation.read"),
                                     QStringLiteral("conversation.resolved")};

} // namespace

void ConversationsScreen::disposeCable() {
    if (!m_cable)
        return;
    disconnect(m_cable, nullptr, this, nullptr);
    m_cable = nullptr;
}

// The live connection, opened now if it still waits for the first page: what opens that early
// shares it rather than opening one of its own.
ChatwootCable *ConversationsScreen::sharedCable() {
    if (!m_cable && m_cableDeferred)
        _connectCable();
    return m_cable;
}

void ConversationsScreen::_connectCable() {
    m_cableDeferred = false;
    disposeCable();
    m_confirmedSinceBind = false;
    if (m_server.pubsubToken.isEmpty()) {
        _onLiveChanged(false);
        return;
    }
    // Live events are what the agent is notified of. Setting up the platform's notifier (the
    // session bus on Linux) blocks for a moment, so it waits for the connection, not the start.
    Notifications::init();
    m_cable = m_session->cable();
    if (!m_cable)
        return;
    connect(m_cable, &ChatwootCable::connectedChanged, this, &ConversationsScreen::_onLiveChanged);
    connect(m_cable, &ChatwootCable::eventReceived, this, &ConversationsScreen::_onLiveEvent);
    // A connection a window of this account kept open may be live already.
    if (m_cable->isConnected())
        _onLiveChanged(true);
}

void ConversationsScreen::_onLiveChanged(bool live) {
    m_live = live;
    // The first bind runs before the bar is built, which then shows the state.
    if (m_appBar)
        m_appBar->setLive(live);
    if (!live)
        return;
    // Events sent while the socket was down are lost: the loaded pages are read again once
    // after a reconnect, in place. The first confirmation after a bind needs nothing, the
    // bind loads anyway.
    if (m_confirmedSinceBind) {
        m_reconcileTimer->stop();
        m_rowsMayDiffer = true;
        _reconcile();
    }
    m_confirmedSinceBind = true;
}

// The rows the lists hold say which conversations the agent has not read.
void ConversationsScreen::seedUnread() {
    UnreadConversations *unread = m_session->unread();
    for (const ConversationTab *tab : m_tabs) {
        const ConversationListModel *model = tab->model();
        for (int row = 0; row < model->rowCount(); ++row)
            unread->seed(
                model->idAt(row),
                model->conversationAt(row).value(QStringLiteral("unread_count")).toInteger() > 0);
    }
}

// Notifications are the session's, which hears the same events. The rows change in place with
// the event (see onConversationChanged); what no event told is read once a while later,
// however many come meanwhile.
void ConversationsScreen::_onLiveEvent(const CableEvent &event) {
    if (event.name.startsWith(QLatin1String("notification.")))
        _onNotificationEvent(event);
    if (rowlessEvents.contains(event.name))
        m_rowsMayDiffer = true;
    if (reloadingEvents.contains(event.name) && !m_reconcileTimer->isActive())
        m_reconcileTimer->start();
}

void ConversationsScreen::setCounts(const QJsonObject &meta) {
    const ConversationsPage counts{{}, meta};
    m_counts = {counts.mine(), counts.unassigned(), counts.all()};
    m_appBar->setCounts(m_counts[0], m_counts[1], m_counts[2]);
}

// Whether a conversation belongs in a tab with the filters of now.
bool ConversationsScreen::fitsTab(int tab, const QJsonObject &conversation) const {
    const QJsonObject meta = conversation.value(QStringLiteral("meta")).toObject();
    if (m_status != QLatin1String("all") &&
        conversation.value(QStringLiteral("status")).toString() != m_status)
        return false;
    if (m_team &&
        meta.value(QStringLiteral("team")).toObject().value(QStringLiteral("id")).toInteger() !=
            *m_team)
        return false;
    const QJsonValue assignee = meta.value(QStringLiteral("assignee"));
    const qint64 assigneeId =
        assignee.isObject() ? assignee.toObject().value(QStringLiteral("id")).toInteger() : 0;
    if (tab == 0)
        return assigneeId != 0 && assigneeId == m_server.agentId;
    if (tab == 1)
        return assigneeId == 0;
    return true;
}

// A conversation changed (an event, or the agent read it): every tab updates its row in place,
// or takes it in or lets it go, with its count, and sends no request.
void ConversationsScreen::onConversationChanged(const QJsonObject &conversation) {
    const qint64 id = conversation.value(QStringLiteral("id")).toInteger();
    for (int tab = 0; tab < 3; ++tab) {
        ConversationListModel *model = m_tabs[size_t(tab)]->model();
        const bool before = model->contains(id);
        const bool after = fitsTab(tab, conversation);
        model->upsert(conversation);
        if (before != after)
            m_counts[size_t(tab)] = std::max<qint64>(0, m_counts[size_t(tab)] + (after ? 1 : -1));
        m_tabs[size_t(tab)]->updatePage();
    }
    m_appBar->setCounts(m_counts[0], m_counts[1], m_counts[2]);
}

// What no event told: the pages the agent has loaded are read again, once, from the tab of
// all conversations, which holds those of the other two; rows change in place. When every event
// since the last reading carried its row, the rows are right and only the counts may have
// drifted (a row the agent never loaded moving between tabs): the counts are read first, and
// the pages only when they differ from the tabs'.
QCoro::Task<> ConversationsScreen::_reconcile() {
    QPointer<ConversationsScreen> self(this);
    if (!m_rowsMayDiffer) {
        try {
            auto pending = api()->conversationCounts(m_status, m_team);
            const ConversationsPage counts = co_await pending;
            if (!self)
                co_return;
            if (counts.mine() == m_counts[0] && counts.unassigned() == m_counts[1] &&
                counts.all() == m_counts[2]) {
                emit reconciled();
                co_return;
            }
        } catch (const std::exception &) {
            if (!self)
                co_return;
            // The pages are read instead.
        }
    }
    m_rowsMayDiffer = false;
    const int loaded = m_tabs[2]->model()->totalCount();
    const PageLoader::Fetch fetch = ListSources::conversations(
        api(), QString::fromLatin1(tabKeys[2]), m_status, QString(), m_team);
    QSet<qint64> seen;
    qint64 since = std::numeric_limits<qint64>::max();
    bool full = false;
    int read = 0;
    for (int page = 1; read < std::max(loaded, 1); ++page) {
        PageLoader::Page got;
        try {
            auto pending = fetch(page);
            got = co_await pending;
        } catch (const std::exception &) {
            if (self)
                m_rowsMayDiffer = true;
            co_return; // the next event or reconnect tries again
        }
        if (!self)
            co_return;
        if (page == 1)
            setCounts(got.meta);
        m_session->conversations()->take(got.rows);
        for (const QJsonObject &row : std::as_const(got.rows)) {
            seen.insert(row.value(QStringLiteral("id")).toInteger());
            since = std::min(since, row.value(QStringLiteral("last_activity_at")).toInteger());
            for (ConversationTab *tab : m_tabs)
                tab->model()->upsert(row);
        }
        read += int(got.rows.size());
        full = got.full;
        if (!full)
            break;
    }
    // The whole list was read: what is not in it has gone from every tab.
    for (ConversationTab *tab : m_tabs) {
        tab->model()->dropMissing(seen, full ? since : std::numeric_limits<qint64>::min());
        tab->updatePage();
    }
    m_appBar->setCounts(m_counts[0], m_counts[1], m_counts[2]);
    emit reconciled();
}
