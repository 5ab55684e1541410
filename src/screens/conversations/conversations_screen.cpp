#include "conversations_screen.h"

#include "chat_pane.h"
#include "conversation_tab.h"
#include "conversations_app_bar.h"
#include "empty_tab.h"
#include "fila_bar.h"
#include "models/json_values.h"
#include "screens/chat/chat_placement.h"
#include "screens/chat/chat_screen.h"
#include "screens/common/list_sources.h"
#include "screens/common/screen_navigation.h"
#include "screens/contacts/contacts_screen.h"
#include "selection_app_bar.h"
#include "services/chatwoot_api.h"
#include "services/notifications.h"
#include "services/storage.h"
#include "session/account_session.h"
#include "session/background_accounts.h"
#include "session/conversation_store.h"
#include "session/open_chats.h"
#include "session/unread_conversations.h"
#include "theme.h"
#include "token_refused_notice.h"
#include "ui/after_paint.h"
#include "ui/floating_button.h"
#include "ui/navigator.h"
#include "ui/page_loader.h"
#include "ui/refreshable_list.h"
#include "ui/toast.h"
#include "ui/window_restore.h"
#include "widgets/conversation_list_model.h"
#include "widgets/conversation_list_view.h"
#include "widgets/conversation_tile_delegate.h"

#include <QCoroFuture>
#include <QLineEdit>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

bool hasTeam(const QList<QJsonObject> &teams, qint64 teamId) {
    return std::any_of(teams.cbegin(), teams.cend(), [teamId](const QJsonObject &team) {
        return team.value(QStringLiteral("id")).toInteger() == teamId;
    });
}

} // namespace

ConversationsScreen::ConversationsScreen(const ServerConfig &server, const ChatAccount &account,
                                         QWidget *parent)
    : ConversationsScreen(server, account, Tuning{}, parent) {}

ConversationsScreen::ConversationsScreen(const ServerConfig &server, const ChatAccount &account,
                                         Tuning tuning, QWidget *parent)
    : QWidget(parent)
    , m_server(server)
    , m_account(account)
    , m_tuning(tuning)
    , m_reconcileTimer(new QTimer(this))
    , m_split(new QSplitter(Qt::Horizontal, this))
    , m_listSide(new QWidget(m_split))
    , m_bars(new QStackedWidget(m_listSide))
    , m_tabPages(new QStackedWidget(m_listSide)) {
    m_reconcileTimer->setSingleShot(true);
    m_reconcileTimer->setInterval(m_tuning.reconcileInterval);
    connect(m_reconcileTimer, &QTimer::timeout, this, [this] { _reconcile(); });

    for (int i = 0; i < 3; ++i) {
        auto *tab = new ConversationTab(m_tabPages);
        m_tabs[size_t(i)] = tab;
        m_tabPages->addWidget(tab);
        tab->setRefresh([this, i]() -> QCoro::Task<> { return _load(i); });
        tab->model()->setFits(
            [this, i](const QJsonObject &conversation) { return fitsTab(i, conversation); });
        tab->pager()->setShow([this, tab](const PageLoader::Page &page, bool first) {
            if (first)
                tab->model()->setConversations(page.rows);
            else
                tab->model()->appendConversations(page.rows);
            if (m_session)
                m_session->conversations()->take(page.rows);
            setCounts(page.meta);
            tab->updatePage();
        });
        connect(tab->view(), &ConversationListView::tapped, this, [this](qint64 id) {
            if (m_selecting)
                _toggleSelect(id);
            else
                _open(id);
        });
        connect(tab->view(), &ConversationListView::longPressed, this,
                &ConversationsScreen::_enterSelection);
    }

    // The lists are asked for now, so that the server answers while the rest is built.
    _bind();

    m_appBar = new ConversationsAppBar(m_bars);
    m_filaBar = new FilaBar(m_listSide);
    m_pane = new ChatPane(m_split);
    m_bars->addWidget(m_appBar);
    m_bars->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_appBar->setAccountName(m_account.name);
    m_appBar->setLive(m_live);
    m_filaBar->hide();

    m_listSide->setObjectName(QStringLiteral("conversationListSide"));
    auto *layout = new QVBoxLayout(m_listSide);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bars);
    layout->addWidget(m_filaBar);
    layout->addWidget(m_tabPages, 1);
    bindServerSearch(layout);
    m_split->addWidget(m_listSide);
    m_split->addWidget(m_pane);
    m_split->setChildrenCollapsible(false);
    m_split->setStretchFactor(1, 1);
    m_pane->hide();
    auto *whole = new QVBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->addWidget(m_split);
    connect(m_pane, &ChatPane::chatChanged, this, &ConversationsScreen::markOpen);
    // What was done in the chat (a reply, a status, an assignment) may move it between tabs, as
    // it does when a chat over the list closes.
    connect(m_pane, &ChatPane::chatClosed, this, [this] { _loadAll(); });
    connect(m_split, &QSplitter::splitterMoved, this, [this] {
        if (m_wide)
            Storage::setPreferenceReal(QStringLiteral("conversationListWidth"),
                                       m_split->sizes().constFirst());
    });

    loadListWidth();

    m_newConversation = new FloatingButton(QStringLiteral("add_comment"), QString(), m_listSide);
    m_newConversation->setAccessibleName(tr("Nova conversa"));
    m_newConversation->setToolTip(tr("Nova conversa"));
    connect(m_newConversation, &FloatingButton::clicked, this,
            &ConversationsScreen::_newConversation);

    connect(m_appBar, &ConversationsAppBar::menuClicked, this, &ConversationsScreen::openDrawer);
    connect(m_appBar, &ConversationsAppBar::bellClicked, this, [this] { _notificationsSheet(); });
    connect(m_appBar, &ConversationsAppBar::accountClicked, this,
            [this] { _switchAccountSheet(); });
    connect(m_appBar, &ConversationsAppBar::searchTextChanged, this,
            &ConversationsScreen::applySearch);
    connect(m_appBar, &ConversationsAppBar::statusChosen, this,
            &ConversationsScreen::_changeStatus);
    connect(m_appBar, &ConversationsAppBar::tabChanged, m_tabPages,
            &QStackedWidget::setCurrentIndex);
    connect(m_filaBar, &FilaBar::teamChosen, this, &ConversationsScreen::_changeTeam);
    connect(Notifications::events(), &NotificationsEvents::activated, this,
            &ConversationsScreen::openNotified);
}

ConversationsScreen::~ConversationsScreen() {
    for (const QPointer<QObject> &shortcut : std::as_const(m_windowShortcuts))
        delete shortcut.data();
    m_reconcileTimer->stop();
    disposeCable();
}

Navigator *ConversationsScreen::navigator() const {
    return ScreenNavigation::navigatorOf(parentWidget());
}

QCoro::Task<> ConversationsScreen::_bind() {
    QPointer<ConversationsScreen> self(this);
    // A chat of the previous account does not stay beside this one's list.
    if (m_pane)
        m_pane->close();
    // The previous account's connection ends first: its events and its live state are not
    // this account's, and the new one is not live before it confirms.
    disposeCable();
    _onLiveChanged(false);
    Storage::setLast(m_server.id, m_account.id);
    // The previous account's session ends here unless a window of it still holds it.
    if (m_session) {
        disconnect(m_session->openChats(), nullptr, this, nullptr);
        disconnect(m_session->conversations(), nullptr, this, nullptr);
        disconnect(m_session->unread(), nullptr, this, nullptr);
    }
    m_reconcileTimer->stop();
    m_session =
        AccountSession::open(m_server, m_account, {m_tuning.deadlines, m_tuning.reconnectDelay});
    connect(m_session->conversations(), &ConversationStore::changed, this,
            &ConversationsScreen::onConversationChanged);
    for (ConversationTab *tab : m_tabs)
        tab->view()->tileDelegate()->setLabelPalette(m_session->labelPalette());
    connect(m_session->openChats(), &OpenChats::homeRequested, this,
            [this](QObject *chat) { takeBack(qobject_cast<ChatScreen *>(chat)); });
    connect(m_session->openChats(), &OpenChats::openRequested, this,
            [this](qint64 conversationId) { _open(conversationId); });
    // The open account's count is the one the taskbar, the tray and the launcher show.
    const auto publishUnread = [](int count) {
        if (BackgroundAccounts *background = BackgroundAccounts::instance())
            background->setOpenUnread(count);
    };
    connect(m_session->unread(), &UnreadConversations::countChanged, this, publishUnread);
    publishUnread(m_session->unread()->count());
    co_await _ensurePubsub();
    if (!self)
        co_return;
    // A record just given its pubsub token, or an account just added, starts listening too.
    if (BackgroundAccounts *background = BackgroundAccounts::instance())
        background->refresh();
    // The list goes first; the live connection follows its first page, as opening it (TLS
    // set-up included) would only delay the rows.
    m_cableDeferred = true;
    _loadAll();
    _loadChannels();
    _loadTeams();
    _loadAvailability();
    _loadNotificationCount();
}

QCoro::Task<> ConversationsScreen::_ensurePubsub() {
    if (!m_server.pubsubToken.isEmpty() && m_server.agentId >= 1)
        co_return;
    QPointer<ConversationsScreen> self(this);
    try {
        auto pending = ChatwootApi::validate(m_server.baseUrl(), m_server.token);
        const ProfileResult profile = co_await pending;
        if (!self)
            co_return;
        ServerConfig updated = m_server;
        updated.pubsubToken = profile.pubsubToken;
        if (updated.agentId == 0)
            updated.agentId = profile.agentId;
        co_await Storage::upsertServer(updated);
        if (self) {
            m_server = updated;
            m_session->setServer(updated);
        }
    } catch (const std::exception &) {
        // Without a pubsub token the list still works, only without live events.
    }
}

QCoro::Task<> ConversationsScreen::_loadAll() {
    QPointer<ConversationsScreen> self(this);
    const quint64 ticket = m_allLoads.start();
    const int shown = m_tabPages->currentIndex();
    // The first load of a bind fills the tab in view first; the other two, like the live
    // connection, wait for its first frame, as they would only hold it back.
    const bool shownFirst = m_cableDeferred;
    std::vector<QCoro::Task<>> loads;
    loads.push_back(_load(shown));
    for (int i = 0; i < 3; ++i) {
        if (i != shown && !shownFirst)
            loads.push_back(_load(i));
    }
    for (auto &load : loads) {
        co_await load;
        if (self && m_cableDeferred) {
            AfterPaint::run(this, [this] {
                if (m_cableDeferred)
                    _connectCable();
            });
        }
    }
    if (shownFirst && self) {
        co_await AfterPaint::next(this);
        // Gone, or a newer load of all tabs under way: nothing left for this one.
        if (!self || !m_allLoads.isCurrent(ticket))
            co_return;
        std::vector<QCoro::Task<>> rest;
        for (int i = 0; i < 3; ++i) {
            if (i != shown)
                rest.push_back(_load(i));
        }
        for (auto &load : rest)
            co_await load;
    }
    if (self && m_allLoads.isCurrent(ticket)) {
        seedUnread();
        emit allLoaded();
    }
}

// Page 1 again, with the filters of now; the tab's pager shows what comes and reads the next
// pages from the same source as the agent scrolls. A failed tab keeps what it showed and says
// so: on the tab when it has nothing to show, in a toast over the rows it keeps otherwise.
QCoro::Task<> ConversationsScreen::_load(int tab) {
    QPointer<ConversationsScreen> self(this);
    ConversationTab *page = m_tabs[size_t(tab)];
    page->setLoading(true);
    const QList<PageLoader::Fetch> sources{ListSources::conversations(
        api(), QString::fromLatin1(tabKeys[size_t(tab)]), m_status, QString(), m_team)};
    auto pending = page->pager()->reload(sources);
    const PageLoader::Outcome outcome = co_await pending;
    // A newer load of this tab (another status, team or account) owns its state now; a load
    // whose client went belonged to the account before a switch.
    if (!self || outcome == PageLoader::Outcome::Superseded ||
        outcome == PageLoader::Outcome::Cancelled)
        co_return;
    const bool tokenRefused = outcome == PageLoader::Outcome::TokenRefused;
    const bool failed = outcome == PageLoader::Outcome::Failed || tokenRefused;
    page->setFailed(failed);
    page->setLoading(false);
    TokenRefusedNotice::show(page->emptyPage()->errorView(), tokenRefused);
    // Under a chat the list is not seen, and it reloads on the way back.
    if (failed && !tokenRefused && page->model()->totalCount() > 0 && isVisible())
        Toast::showIn(window(), tr("Não foi possível atualizar as conversas"), Theme::danger);
    emit tabLoaded(tab);
}

QCoro::Task<> ConversationsScreen::_loadChannels() {
    QPointer<ConversationsScreen> self(this);
    try {
        auto pending = api()->inboxes();
        const QList<QJsonObject> inboxes = co_await pending;
        if (!self)
            co_return;
        QHash<qint64, QString> channels;
        for (const QJsonObject &inbox : inboxes)
            channels.insert(inbox.value(QStringLiteral("id")).toInteger(),
                            JsonValues::textOr(inbox.value(QStringLiteral("channel_type")), {}));
        m_channels = channels;
        for (ConversationTab *tab : m_tabs)
            tab->model()->setChannels(m_channels);
    } catch (const std::exception &) {
    }
}

QCoro::Task<> ConversationsScreen::_loadTeams() {
    QPointer<ConversationsScreen> self(this);
    try {
        auto pending = api()->teams();
        const QList<QJsonObject> teams = co_await pending;
        if (!self)
            co_return;
        m_teams = teams;
        m_filaBar->setTeams(m_teams);
        showTeams();
        // A filter by a team that is gone would keep the tabs empty with no chip to clear it.
        if (m_team && !hasTeam(m_teams, *m_team))
            _changeTeam(std::nullopt);
    } catch (const std::exception &) {
    }
}

QCoro::Task<> ConversationsScreen::_loadAvailability() {
    QPointer<ConversationsScreen> self(this);
    try {
        auto pending = api()->myAvailability();
        const QString availability = co_await pending;
        if (self)
            setAvailability(availability);
    } catch (const std::exception &) {
    }
}

void ConversationsScreen::showTeams() {
    m_filaBar->setVisible(!m_teams.isEmpty() && !m_selecting);
}

// Stops listening; the connection is the session's and ends with it.
// A notification of another account opens that account here (another server's in a list of its
// own), then the conversation; one of an account no longer stored opens nothing.
void ConversationsScreen::openNotified(const NotifiedConversation &conversation) {
    WindowRestore::toFront(window());
    if (conversation.serverId == m_server.id && conversation.accountId == m_account.id) {
        _open(conversation.conversationId);
        return;
    }
    openAccount(conversation);
}

// Without a conversation (0), the account's list only.
QCoro::Task<> ConversationsScreen::openAccount(NotifiedConversation conversation) {
    QPointer<ConversationsScreen> self(this);
    std::optional<std::pair<ServerConfig, ChatAccount>> target;
    try {
        const QList<ServerConfig> servers = co_await Storage::loadServers();
        for (const ServerConfig &server : servers)
            for (const ChatAccount &account : server.accounts)
                if (server.id == conversation.serverId && account.id == conversation.accountId)
                    target = {server, account};
    } catch (const std::exception &) {
    }
    if (!self)
        co_return;
    if (!target) {
        Toast::showIn(window(), tr("Essa notificação é de uma conta que não está mais aqui"),
                      Theme::danger);
        co_return;
    }
    if (target->first.id != m_server.id) {
        auto *screen = new ConversationsScreen(target->first, target->second, m_tuning);
        // Replacing ends this screen.
        navigator()->replace(screen);
        if (conversation.conversationId)
            screen->openConversation(conversation.conversationId);
        co_return;
    }
    co_await switchAccount(target->second);
    if (self && conversation.conversationId)
        _open(conversation.conversationId);
}

void ConversationsScreen::_changeStatus(const QString &status) {
    m_status = status;
    m_appBar->setStatus(status);
    for (ConversationTab *tab : m_tabs) {
        tab->model()->setConversations({});
        tab->setLoading(true);
    }
    _loadAll();
}

void ConversationsScreen::_changeTeam(std::optional<qint64> teamId) {
    m_team = teamId;
    m_filaBar->setSelectedTeam(teamId);
    _loadAll();
}

void ConversationsScreen::setAvailability(const QString &availability) {
    m_availability = availability;
    emit availabilityChanged(m_availability);
}

// The search narrows what is loaded and sends no request: a narrowed list too short to fill the
// view would otherwise read every page. Its tabs page on once it is cleared.
void ConversationsScreen::applySearch(const QString &text) {
    for (ConversationTab *tab : m_tabs) {
        tab->model()->setSearchText(text);
        tab->pager()->setPaused(!text.trimmed().isEmpty());
        tab->updatePage();
    }
}

// The chat needs the conversation's contact; a notification may name a conversation that no
// tab shows, and then it is read from the server first.
QCoro::Task<> ConversationsScreen::_open(qint64 conversationId) {
    QPointer<ConversationsScreen> self(this);
    // A conversation is open in one place only: wherever it is, it comes forward.
    if (ChatPlacement::bringForward(m_session.get(), conversationId))
        co_return;
    QJsonObject conversation = shownConversation(conversationId);
    if (conversation.isEmpty()) {
        try {
            auto pending = api()->conversation(conversationId);
            conversation = co_await pending;
        } catch (const std::exception &) {
            // The chat still opens; its own load reports what is wrong.
        }
        if (!self)
            co_return;
        if (conversation.isEmpty())
            conversation.insert(QStringLiteral("id"), conversationId);
        // Opened elsewhere meanwhile.
        if (ChatPlacement::bringForward(m_session.get(), conversationId))
            co_return;
    }
    auto *chat = new ChatScreen(
        ChatScreen::inputsFor(conversation, api(), m_server, m_account.id, sharedCable()));
    showChat(chat);
}

QJsonObject ConversationsScreen::shownConversation(qint64 conversationId) const {
    for (const ConversationTab *tab : m_tabs) {
        const ConversationListModel *model = tab->model();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->idAt(row) == conversationId)
                return model->conversationAt(row);
    }
    return {};
}

void ConversationsScreen::_newConversation() {
    _go(new ContactsScreen(api(), m_server, m_account.id, sharedCable(), true),
        [this] { _loadAll(); });
}
