#pragma once

#include "models/server_config.h"
#include "screens/conversations/conversations_drawer.h"
#include "services/cable_event.h"
#include "services/chatwoot_api.h"
#include "services/chatwoot_cable.h"
#include "services/notified_conversation.h"
#include "session/account_session.h"

#include "ui/newest_load.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class ChatPane;
class ChatScreen;
class ChatwootApi;
class ConversationTab;
class ConversationsAppBar;
class FilaBar;
class FloatingButton;
class Navigator;
class QSplitter;
class QStackedWidget;
class QTimer;
class SelectionAppBar;
class ServerSearchPanel;
class QBoxLayout;

// The agent's working screen for one account of one server: the conversations
// in three tabs (the agent's own, the unassigned ones, all), filtered by status
// and team and searched by contact, kept live over the account's cable, with
// desktop notifications of new messages, bulk actions on a selection, and the
// side drawer leading everywhere else. It holds the account's session, whose REST client and
// cable it uses and hands on.
//
// In a window at least `wideWidth` wide the list keeps the left side and a chat opens beside
// it (ChatPane); in a narrower one a chat covers the list, as on a phone. A chat open when the
// window crosses that width moves whole to the other place.
class ConversationsScreen : public QWidget {
    Q_OBJECT
public:
    // Test hooks; the defaults are the product's.
    struct Tuning {
        ApiDeadlines deadlines = {};
        std::chrono::milliseconds reconnectDelay = std::chrono::seconds(3);
        // Events change the rows in place; the list is read again at most this often while
        // they come, for what no event told.
        std::chrono::milliseconds reconcileInterval = std::chrono::seconds(30);
    };

    ConversationsScreen(const ServerConfig &server, const ChatAccount &account,
                        QWidget *parent = nullptr);
    ConversationsScreen(const ServerConfig &server, const ChatAccount &account, Tuning tuning,
                        QWidget *parent = nullptr);
    ~ConversationsScreen() override;

    // The tab keys, in tab order: the assignee types of the conversation list.
    static constexpr std::array<const char *, 3> tabKeys = {"me", "unassigned", "all"};

    const ServerConfig &server() const { return m_server; }
    const ChatAccount &account() const { return m_account; }
    AccountSession *session() const { return m_session.get(); }
    ChatwootApi *api() const { return m_session->api(); }
    ChatwootCable *cable() const { return m_cable; }
    ChatwootCable *sharedCable();
    ConversationsAppBar *appBar() const { return m_appBar; }
    SelectionAppBar *selectionAppBar();
    FilaBar *filaBar() const { return m_filaBar; }
    ConversationTab *tab(int index) const { return m_tabs[size_t(index)]; }
    FloatingButton *newConversationButton() const { return m_newConversation; }
    bool isLive() const { return m_live; }
    QString statusFilter() const { return m_status; }
    std::optional<qint64> teamFilter() const { return m_team; }
    QString availability() const { return m_availability; }
    bool isSelecting() const { return m_selecting; }
    QList<qint64> selectedIds() const { return m_selected; }

    // Opens the side drawer (the menu button does the same).
    void openDrawer();

    static constexpr int wideWidth = 900;
    // The list beside the chat pane, or alone.
    bool isWide() const { return m_wide; }
    ChatPane *chatPane() const { return m_pane; }
    QSplitter *splitter() const { return m_split; }
    // The chat open from this list, beside it or over it; null when none is.
    ChatScreen *openChat() const;
    // Opens the conversation's chat where the window has room for it.
    void openConversation(qint64 conversationId) { _open(conversationId); }
    // The same, scrolled to one of its messages (messageId > 0), older pages read as needed,
    // with the text that found it marked as find in the conversation does.
    void showNewConversationButton();
    QCoro::Task<> openAt(qint64 conversationId, qint64 messageId, QString text = {});
    ServerSearchPanel *serverSearch() const { return m_serverSearch; }
    // The agent's availability in the open account (the sheet, the tray's menu).
    QCoro::Task<> chooseAvailability(QString availability);
    // Ctrl+K: the quick switcher over the window.
    QCoro::Task<> openSwitcher();
    // Goes where a line of the drawer leads.
    void goTo(ConversationsDrawer::Entry entry);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

signals:
    // After every finished load of the three tabs together.
    void allLoaded();
    // The loaded pages were read again after live events or a reconnect.
    void reconciled();
    // A tab's request ended, well or not.
    void tabLoaded(int index);
    // The agent's availability in this account, as last known (empty: unknown).
    void availabilityChanged(const QString &availability);

private:
    QCoro::Task<> _bind();
    QCoro::Task<> _ensurePubsub();
    QCoro::Task<> _loadAll();
    QCoro::Task<> _load(int tab);
    QCoro::Task<> _loadChannels();
    QCoro::Task<> _loadTeams();
    QCoro::Task<> _loadAvailability();
    void _connectCable();
    void _onLiveEvent(const CableEvent &event);
    void onConversationChanged(const QJsonObject &conversation);
    bool fitsTab(int tab, const QJsonObject &conversation) const;
    void setCounts(const QJsonObject &meta);
    QCoro::Task<> _reconcile();
    void _onLiveChanged(bool live);
    void openNotified(const NotifiedConversation &conversation);
    void _changeStatus(const QString &status);
    void _changeTeam(std::optional<qint64> teamId);
    void setAvailability(const QString &availability);
    QCoro::Task<> _open(qint64 conversationId);
    QJsonObject shownConversation(qint64 conversationId) const;
    void _newConversation();
    void applySearch(const QString &text);
    void bindServerSearch(QBoxLayout *listSide);
    void showTeams();
    void disposeCable();

    // Selection and bulk actions.
    void _enterSelection(qint64 id);
    void _toggleSelect(qint64 id);
    void endSelection();
    void showSelection();
    QCoro::Task<> _bulkResolve();
    QCoro::Task<> _bulkSnooze();
    QCoro::Task<> _bulkTransfer();
    std::function<QCoro::Task<>()> reloadAll();

    // Drawer, account switch and availability.
    QCoro::Task<> _go(QWidget *screen, std::function<void()> after);
    QCoro::Task<> _switchAccountSheet();
    QCoro::Task<> switchAccount(ChatAccount account);
    QCoro::Task<> openAccount(NotifiedConversation conversation);
    QCoro::Task<> _loadNotificationCount();
    void seedUnread();
    QCoro::Task<> _notificationsSheet();
    void _onNotificationEvent(const CableEvent &event);
    QCoro::Task<> _availabilitySheet();
    void switchServer();
    Navigator *navigator() const;

    // Two panes or one.
    void watchNavigator();
    void arrange();
    void showChat(ChatScreen *chat);
    // A chat of this account back from its own window.
    void takeBack(ChatScreen *chat);
    void markOpen(qint64 conversationId);
    void bindShortcuts();
    QCoro::Task<> loadListWidth();

    ServerConfig m_server;
    ChatAccount m_account;
    Tuning m_tuning;
    std::shared_ptr<AccountSession> m_session;
    // The session's cable, once this screen listens to it.
    QPointer<ChatwootCable> m_cable;
    QTimer *m_reconcileTimer;
    std::array<qint64, 3> m_counts{}; // mine, unassigned, all
    // Built under their final parents: moving a built widget under another parent makes the
    // style sheet polish it and everything in it again.
    QSplitter *m_split;
    QWidget *m_listSide;
    QStackedWidget *m_bars;
    QStackedWidget *m_tabPages;
    ConversationsAppBar *m_appBar = nullptr;
    SelectionAppBar *m_selectionBar = nullptr;
    FilaBar *m_filaBar = nullptr;
    ServerSearchPanel *m_serverSearch = nullptr;
    std::array<ConversationTab *, 3> m_tabs{};
    NewestLoad m_allLoads;
    FloatingButton *m_newConversation = nullptr;
    ChatPane *m_pane = nullptr;
    QPointer<ChatScreen> m_stackedChat;
    QPointer<Navigator> m_watched;
    // Bound on the window's navigator, so that they work while a chat covers this screen.
    QList<QPointer<QObject>> m_windowShortcuts;
    QList<QObject *> m_tabShortcuts;
    bool m_wide = false;
    std::optional<double> m_listWidth;

    bool m_live = false;
    // The cable's subscription was confirmed once since the last bind; a later
    // confirmation follows a loss, and events sent meanwhile were missed.
    bool m_confirmedSinceBind = false;
    // An event told of a change without carrying the row (a contact renamed, a message edited),
    // or events may have been missed: the next reading reads the rows, not only the counts.
    bool m_rowsMayDiffer = false;
    // The live connection of a bind waits for its first page to be painted.
    bool m_cableDeferred = false;
    QString m_status = QStringLiteral("open");
    std::optional<qint64> m_team;
    QList<QJsonObject> m_teams;
    QHash<qint64, QString> m_channels;
    // Empty until the server has said: the drawer then shows no state.
    QString m_availability;
    bool m_selecting = false;
    QList<qint64> m_selected;
};
