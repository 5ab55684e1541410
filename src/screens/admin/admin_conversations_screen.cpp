#include "admin_conversations_screen.h"

#include "admin_conversation_delegate.h"
#include "admin_pages.h"
#include "screens/chat/chat_placement.h"
#include "screens/chat/chat_screen.h"
#include "screens/common/screen_navigation.h"
#include "services/chatwoot_api.h"
#include "services/chatwoot_cable.h"
#include "session/account_session.h"
#include "theme.h"
#include "ui/app_bar.h"
#include "ui/navigator.h"
#include "ui/page_loader.h"
#include "ui/refreshable_list.h"
#include "widgets/conversation_list_model.h"
#include "widgets/conversation_list_view.h"

#include <QLabel>
#include <QVBoxLayout>

AdminConversationsScreen::AdminConversationsScreen(const QString &title, const QString &emptyText,
                                                   ChatwootApi *api, const ServerConfig &server,
                                                   qint64 accountId, ChatwootCable *cable,
                                                   bool picturesShown, QWidget *parent)
    : QWidget(parent)
    , m_api(api)
    , m_server(server)
    , m_accountId(accountId)
    , m_cable(cable)
    , m_bar(new AppBar(title, this))
    , m_model(new ConversationListModel(this))
    , m_view(new ConversationListView)
    , m_delegate(new AdminConversationDelegate(m_view, picturesShown))
    , m_refreshable(new RefreshableList(m_view))
    , m_pages(new AdminPages(emptyText, m_refreshable, this))
    , m_pager(new PageLoader(m_view, this)) {
    m_reads = api ? api->scopedTo(this) : nullptr;
    ScreenNavigation::addBackWhenStacked(m_bar, this);

    m_view->setItemDelegate(m_delegate);
    m_view->setStyleSheet(
        QStringLiteral("QListView { background: %1; }").arg(Theme::pageBackground.name()));
    m_view->setModel(m_model);
    m_refreshable->setRefresh([this] { return _load(); });
    // Both copies change together: a first page replaces them, a later one is added at the end. If
    // they drifted apart, a tapped row might find no object below.
    m_pager->setShow([this](const PageLoader::Page &page, bool first) {
        if (first) {
            _conversations = page.rows;
            m_model->setConversations(page.rows);
        } else {
            _conversations += page.rows;
            m_model->appendConversations(page.rows);
        }
    });
    // The view reports only an id, so the full object is looked up here; an id that is not listed
    // does nothing.
    connect(m_view, &ConversationListView::tapped, this, [this](qint64 id) {
        for (const QJsonObject &conversation : std::as_const(_conversations)) {
            if (conversation.value(QLatin1String("id")).toInteger() == id) {
                _open(conversation);
                return;
            }
        }
    });

    m_pages->fillScreen(this, m_bar);
    // The first load is left to the subclass, as sources() is pure virtual and cannot be reached
    // while this constructor runs.
    render();
}

void AdminConversationsScreen::render() {
    m_pages->show(_loading, _conversations.isEmpty());
}

// Page 1 again; a failed load leaves the list as it was, without a message.
QCoro::Task<> AdminConversationsScreen::_load() {
    QPointer self(this);
    _loading = true;
    render();
    if (m_reads) {
        const QList<PageLoader::Fetch> from = sources(m_reads);
        auto pending = m_pager->reload(from);
        const PageLoader::Outcome outcome = co_await pending;
        // A superseded load leaves _loading set and emits nothing: clearing the flag and reporting
        // the end fall to the newer load.
        if (!self || outcome == PageLoader::Outcome::Superseded)
            co_return;
    }
    _loading = false;
    render();
    emit loadFinished();
}

QCoro::Task<> AdminConversationsScreen::_open(QJsonObject conversation) {
    QPointer self(this);
    Navigator *stack = ScreenNavigation::navigatorOf(this);
    if (!stack || !m_api)
        co_return;
    // The conversation may be open already, beside the list or in a window of its own.
    const qint64 id = conversation.value(QStringLiteral("id")).toInteger();
    if (ChatPlacement::bringForward(AccountSession::owning(m_api), id))
        co_return;
    // The chat is told who is signed in (the server record's agent), not whose list this is.
    auto closed = stack->push(
        new ChatScreen(ChatScreen::inputsFor(conversation, m_api, m_server, m_accountId, m_cable)));
    co_await closed;
    if (!self)
        co_return;
    auto reload = _load();
    co_await reload;
}
