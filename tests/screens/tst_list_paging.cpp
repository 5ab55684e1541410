// Every list that the server pages reaches its last row as the agent scrolls: conversation
// tabs, contacts (list, search, label), an agent's and a label's conversations.
#include "common/await_task.h"
#include "conversations_opener.h"
#include "navigator_window.h"
#include "paged_fixture.h"
#include "platform/memory_preferences.h"
#include "platform/memory_secure_store.h"
#include "screens/admin/agent_conversations_screen.h"
#include "screens/admin/label_conversations_screen.h"
#include "screens/contacts/contact_label_bar.h"
#include "screens/contacts/contacts_screen.h"
#include "screens/conversations/conversation_tab.h"
#include "screens/conversations/conversations_app_bar.h"
#include "screens/conversations/conversations_screen.h"
#include "screens/standin_record.h"
#include "services/chatwoot_api.h"
#include "services/notifications.h"
#include "services/storage.h"
#include "standin_cable.h"
#include "standin_server.h"
#include "theme.h"
#include "ui/chip.h"
#include "ui/list_tail.h"
#include "ui/page_loader.h"
#include "ui/refreshable_list.h"
#include "widgets/contact_list_model.h"
#include "widgets/conversation_list_model.h"
#include "widgets/conversation_list_view.h"

#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

using namespace std::chrono_literals;
using PagedFixture::idRange;

namespace {

// One paged list on show, as the agent meets it.
struct PagedList {
    QWidget *screen = nullptr;
    QAbstractItemView *view = nullptr;
    PageLoader *pager = nullptr;
    int idRole = 0;
    // The list's requests worth counting carry this in their query (a conversation tab's
    // siblings load from the same path).
    QString mark;
    // The agent's way of loading the list again: F5, or a search typed.
    std::function<void()> reload;

    int rows() const { return view->model()->rowCount(); }
    QList<qint64> ids() const {
        QList<qint64> shown;
        for (int row = 0; row < rows(); ++row)
            shown << view->model()->index(row, 0).data(idRole).toLongLong();
        return shown;
    }
    QScrollBar *bar() const { return view->verticalScrollBar(); }
};

// Scrolls to the end, once there is something to scroll.
bool scrollToEnd(const PagedList &list) {
    if (!QTest::qWaitFor([&] { return list.bar()->maximum() > 0; }))
        return false;
    list.view->scrollToBottom(); // after laying out the rows it was given last
    return true;
}

} // namespace

class ListPagingTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void scrollingReachesEveryRow_data();
    void scrollingReachesEveryRow();
    void aNextPageLandingAfterAReloadIsDropped_data();
    void aNextPageLandingAfterAReloadIsDropped();
    void aRowThatMovedToTheNextPageIsShownOnce();
    void liveEventsKeepTheListInPlace();
    void searchAndSelectionSpanThePages();
    void aTallViewFillsItself();
    void aFailedNextPageIsAskedAgain();

private:
    PagedList open(const QString &kind);
    PagedList openConversationTab();
    PagedList openContacts();
    // The list requests that reached the server, as "METHOD path?query" under the account.
    QStringList listRequests(const QString &mark) const;
    // Answers the path with a status (0: as usual) after a delay.
    void answerWith(const QByteArray &method, const QString &path, int status, int delayMs);

    std::unique_ptr<StandinServer> m_server;
    std::unique_ptr<ChatwootApi> m_api;
    std::unique_ptr<NavigatorWindow> m_window;
    ServerConfig m_record;
};

void ListPagingTest::init() {
    Theme::apply();
    m_server = std::make_unique<StandinServer>();
    QVERIFY(m_server->listen());
    PagedFixture::fillConversations(*m_server, 40, 5);
    PagedFixture::fillContacts(*m_server, 20);
    Storage::useBackends(std::make_shared<MemorySecureStore>(),
                         std::make_shared<MemoryPreferences>());
    Notifications::useNotifier(std::make_shared<SilentNotifier>());
    m_record = standinRecord(*m_server);
    TestAwait::await(Storage::upsertServer(m_record));
    m_api = std::make_unique<ChatwootApi>(m_server->baseUrl(), m_server->token(), 1);
    m_window = std::make_unique<NavigatorWindow>();
    m_server->clearRequests();
}

void ListPagingTest::cleanup() {
    m_window.reset();
    m_api.reset();
    Notifications::resetNotifier();
    Storage::resetBackends();
    m_server.reset();
}

QStringList ListPagingTest::listRequests(const QString &mark) const {
    static const QStringList lists{"/conversations", "/conversations/filter", "/contacts",
                                   "/contacts/search", "/contacts/filter"};
    const QString account = QStringLiteral("/api/v1/accounts/1");
    QStringList found;
    for (const RecordedRequest &request : m_server->requests()) {
        const QString path = request.path.mid(account.size());
        const QString query = QString::fromUtf8(request.query);
        if (request.path.startsWith(account) && lists.contains(path) && query.contains(mark))
            found << QString::fromUtf8(request.method) + u' ' + path + u'?' + query;
    }
    return found;
}

void ListPagingTest::answerWith(const QByteArray &method, const QString &path, int status,
                                int delayMs) {
    RouteOverride answer;
    answer.status = status;
    answer.body = "{}";
    answer.delayMs = delayMs;
    m_server->overrideRoute(method, "/api/v1/accounts/1" + path, answer);
}

PagedList ListPagingTest::openConversationTab() {
    ChatAccount account;
    for (const ChatAccount &candidate : std::as_const(m_record.accounts))
        if (candidate.id == 1)
            account = candidate;
    ConversationsScreen::Tuning tuning;
    tuning.reconnectDelay = 100ms;
    ConversationsScreen *screen = openConversations(m_window->navigator, m_record, account, tuning);
    ConversationTab *mine = screen->tab(0);
    return {screen,
            mine->view(),
            mine->pager(),
            ConversationListModel::IdRole,
            QStringLiteral("assignee_type=me"),
            [mine] { mine->refreshable()->refresh(); }};
}

PagedList ListPagingTest::openContacts() {
    auto *screen = new ContactsScreen(m_api.get(), m_record, 1, nullptr, true);
    QSignalSpy loaded(screen, &ContactsScreen::loadFinished);
    QSignalSpy labels(screen, &ContactsScreen::labelsFinished);
    m_window->navigator->push(screen);
    if (!QTest::qWaitFor([&] { return !loaded.isEmpty() && !labels.isEmpty(); }))
        qWarning("the contacts did not load");
    return {screen,
            screen->view(),
            screen->pager(),
            ContactListModel::IdRole,
            QString(),
            [screen] { QTest::keyClicks(screen->searchField(), QStringLiteral("cliente")); }};
}

PagedList ListPagingTest::open(const QString &kind) {
    if (kind == u"conversation tab")
        return openConversationTab();
    if (kind.startsWith(u"contact")) {
        PagedList list = openContacts();
        auto *screen = static_cast<ContactsScreen *>(list.screen);
        QSignalSpy loaded(screen, &ContactsScreen::loadFinished);
        if (kind == u"contact search")
            QTest::keyClicks(screen->searchField(), QStringLiteral("cliente"));
        for (Chip *chip : screen->labelBar()->chips())
            if (kind == u"contacts by label" && chip->text() == u"vip")
                chip->click();
        if (kind != u"contacts" && !loaded.wait(10000))
            qWarning("the filtered contacts did not load");
        return list;
    }
    AdminConversationsScreen *screen =
        kind == u"agent's conversations"
            ? static_cast<AdminConversationsScreen *>(new AgentConversationsScreen(
                  m_api.get(), m_record, 1, nullptr, PagedFixture::signedInAgent, "Ana"))
            : new LabelConversationsScreen(m_api.get(), m_record, 1, nullptr, "vip");
    QSignalSpy loaded(screen, &AdminConversationsScreen::loadFinished);
    m_window->navigator->push(screen);
    if (!loaded.wait(10000))
        qWarning("the conversations did not load");
    return {screen,          screen->view(),
            screen->pager(), ConversationListModel::IdRole,
            QString(),       [screen] { screen->refreshable()->refresh(); }};
}

void ListPagingTest::scrollingReachesEveryRow_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("firstPage");
    QTest::addColumn<int>("total");
    QTest::addColumn<QStringList>("opening"); // the list requests until the first page shows
    QTest::addColumn<QStringList>("scrolling");

    const QString tab = QStringLiteral("GET /conversations?assignee_type=me&status=open&page=");
    const QString label =
        QStringLiteral("GET /conversations?assignee_type=all&status=%1&labels[]=vip&page=%2");
    const QString contacts = QStringLiteral("GET /contacts?page=%1&sort=-last_activity_at");
    const QString search = QStringLiteral("GET /contacts/search?q=cliente&page=");
    QTest::newRow("conversation tab")
        << "conversation tab" << 25 << 40 << QStringList{tab + "1"} << QStringList{tab + "2"};
    QTest::newRow("contacts") << "contacts" << 15 << 20 << QStringList{contacts.arg(1)}
                              << QStringList{contacts.arg(2)};
    QTest::newRow("contact search")
        << "contact search" << 15 << 20 << QStringList{contacts.arg(1), search + "1"}
        << QStringList{search + "2"};
    QTest::newRow("contacts by label")
        << "contacts by label" << 15 << 20
        << QStringList{contacts.arg(1), "POST /contacts/filter?page=1"}
        << QStringList{"POST /contacts/filter?page=2"};
    QTest::newRow("agent's conversations")
        << "agent's conversations" << 25 << 45 << QStringList{"POST /conversations/filter?page=1"}
        << QStringList{"POST /conversations/filter?page=2"};
    // The open ones page by page, then the pending ones.
    QTest::newRow("label's conversations")
        << "label's conversations" << 25 << 45 << QStringList{label.arg("open").arg(1)}
        << QStringList{label.arg("open").arg(2), label.arg("pending").arg(1)};
}

// The first page fills the view and waits; scrolling near its end brings the next one after
// the rows on show, without moving them, until a short page ends the list.
void ListPagingTest::scrollingReachesEveryRow() {
    QFETCH(QString, kind);
    QFETCH(int, firstPage);
    QFETCH(int, total);
    QFETCH(QStringList, opening);
    QFETCH(QStringList, scrolling);

    const PagedList list = open(kind);
    QCOMPARE(list.ids(), idRange(1, firstPage));
    QTest::qWait(50); // a view the first page fills asks for nothing more
    QCOMPARE(listRequests(list.mark), opening);

    QVERIFY(scrollToEnd(list));
    const int at = list.bar()->value();
    QTRY_COMPARE(list.rows(), total);
    QCOMPARE(list.ids(), idRange(1, total));
    QCOMPARE(list.bar()->value(), at);
    QVERIFY(!list.pager->hasMore());
    QVERIFY(!list.pager->tail()->isBusy());
    QCOMPARE(listRequests(list.mark), opening + scrolling);
}

void ListPagingTest::aNextPageLandingAfterAReloadIsDropped_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("firstPage");
    QTest::addColumn<int>("total");
    QTest::addColumn<QStringList>("afterReload");

    // F5 on the tab: the same filter. A search typed over the contacts: another filter, which
    // lands before the late page does.
    QTest::newRow("conversation tab reloaded")
        << "conversation tab" << 25 << 40
        << QStringList{"GET /conversations?assignee_type=me&status=open&page=1",
                       "GET /conversations?assignee_type=me&status=open&page=2"};
    QTest::newRow("contacts searched") << "contacts" << 15 << 20
                                       << QStringList{"GET /contacts/search?q=cliente&page=1",
                                                      "GET /contacts/search?q=cliente&page=2"};
}

// A next page on its way when the list starts over belongs to the list that went: it is
// dropped, not appended, and the new list pages on from its own page 1.
void ListPagingTest::aNextPageLandingAfterAReloadIsDropped() {
    QFETCH(QString, kind);
    QFETCH(int, firstPage);
    QFETCH(int, total);
    QFETCH(QStringList, afterReload);

    const PagedList list = open(kind);
    const QString path =
        kind == u"contacts" ? QStringLiteral("/contacts") : QStringLiteral("/conversations");
    answerWith("GET", path, 0, 1500);
    QSignalSpy more(list.pager, &PageLoader::moreFinished);
    QVERIFY(scrollToEnd(list));
    QTRY_VERIFY(list.pager->tail()->isBusy());       // the small spinner at the end while it loads
    QTRY_COMPARE(listRequests(list.mark).size(), 2); // page 1, and page 2 on its way
    list.bar()->setValue(0); // the reloaded list starts at its top, asking for nothing yet
    m_server->clearRequests();
    list.reload();

    QVERIFY(more.wait(10000));
    QCOMPARE(list.ids(), idRange(1, firstPage));
    QTRY_VERIFY(!list.pager->isReloading());
    QCOMPARE(list.ids(), idRange(1, firstPage));
    QVERIFY(!list.pager->tail()->isBusy());

    m_server->clearOverrides();
    QVERIFY(scrollToEnd(list));
    QTRY_COMPARE(list.rows(), total);
    QCOMPARE(listRequests(list.mark), afterReload);
}

// Between two pages a new conversation came first, so the second page begins with the last
// row of the first: the agent sees it once.
void ListPagingTest::aRowThatMovedToTheNextPageIsShownOnce() {
    const PagedList list = open(QStringLiteral("conversation tab"));
    QCOMPARE(list.rows(), 25);
    m_server->data().account(1)->conversations.append(
        PagedFixture::conversation(100, QStringLiteral("open"), 20000));
    QVERIFY(scrollToEnd(list));
    QTRY_COMPARE(list.rows(), 40);
    QCOMPARE(list.ids(), idRange(1, 40));
}

// The local search narrows every page loaded and sends no request, though the narrowed list
// leaves the view room; the selection takes rows of every page and keeps them while the next
// page comes, and the tab titles keep the server's counts.
// Seventy rows read over three pages, the agent halfway down with a row current: twenty live
// changes land in their rows, one conversation resolved leaves the tab, and nothing is read
// again: the rows, the place and the current row stay.
void ListPagingTest::liveEventsKeepTheListInPlace() {
    PagedFixture::fillConversations(*m_server, 70);
    const PagedList list = open(QStringLiteral("conversation tab"));
    auto *screen = static_cast<ConversationsScreen *>(list.screen);
    QTRY_VERIFY(screen->isLive());
    QVERIFY(scrollToEnd(list));
    QTRY_COMPARE(list.rows(), 50);
    QVERIFY(scrollToEnd(list));
    QTRY_COMPARE(list.rows(), 70);
    QAbstractItemModel *model = list.view->model();
    list.view->setCurrentIndex(model->index(40, 0));
    list.bar()->setValue(list.bar()->maximum() / 2);
    const int place = list.bar()->value();
    m_server->clearRequests();

    for (int i = 0; i < 20; ++i) {
        const qint64 id = 2 + i * 3;
        QJsonObject changed = PagedFixture::conversation(id, "open", 10000 - id);
        changed["unread_count"] = 3;
        m_server->cable().broadcast(QStringLiteral("conversation.updated"), changed);
    }
    const auto unreadOf = [&](qint64 id) {
        for (int row = 0; row < list.rows(); ++row)
            if (model->index(row, 0).data(list.idRole).toLongLong() == id)
                return model->index(row, 0)
                    .data(ConversationListModel::ConversationRole)
                    .toJsonObject()["unread_count"]
                    .toInt();
        return -1;
    };
    QTRY_COMPARE(unreadOf(59), 3);
    QCOMPARE(unreadOf(2), 3);
    QCOMPARE(unreadOf(3), 0);
    m_server->cable().broadcast(QStringLiteral("conversation.status_changed"),
                                PagedFixture::conversation(70, "resolved", 10000 - 70));
    QTRY_COMPARE(list.rows(), 69);
    QCOMPARE(list.view->currentIndex().data(list.idRole).toLongLong(), 41);
    QCOMPARE(list.bar()->value(), place);
    QCOMPARE(listRequests(QString()).size(), 0);
}

void ListPagingTest::searchAndSelectionSpanThePages() {
    PagedFixture::fillConversations(*m_server, 60);
    const PagedList list = open(QStringLiteral("conversation tab"));
    auto *screen = static_cast<ConversationsScreen *>(list.screen);
    QVERIFY(scrollToEnd(list));
    QTRY_COMPARE(list.rows(), 50);

    QTest::mouseClick(screen->appBar()->searchButton(), Qt::LeftButton);
    QTest::keyClicks(screen->appBar()->searchField(), QStringLiteral("cliente 3"));
    QCOMPARE(list.ids(), idRange(30, 39)); // all of them on page 2
    QTest::qWait(50);
    QCOMPARE(listRequests(list.mark).size(), 2);
    QTest::mouseClick(screen->appBar()->searchButton(), Qt::LeftButton); // closing clears it
    QCOMPARE(list.ids(), idRange(1, 50));

    auto *view = static_cast<ConversationListView *>(list.view);
    emit view->longPressed(45);
    emit view->tapped(5);
    QVERIFY(scrollToEnd(list));
    QTRY_COMPARE(list.rows(), 60);
    QCOMPARE(screen->selectedIds(), (QList<qint64>{45, 5}));
    for (int row = 0; row < list.rows(); ++row) {
        const QModelIndex index = list.view->model()->index(row, 0);
        const qint64 id = index.data(list.idRole).toLongLong();
        QCOMPARE(index.data(ConversationListModel::SelectedRole).toBool(), id == 5 || id == 45);
        QVERIFY(index.data(ConversationListModel::SelectingRole).toBool());
    }
    QVERIFY(screen->appBar()->tabBar()->tabText(0).endsWith(u"(60)"));
}

// A view taller than a page has nothing to scroll: it asks for pages until it is full or the
// list ends.
void ListPagingTest::aTallViewFillsItself() {
    PagedFixture::fillContacts(*m_server, 40);
    m_window->window->resize(480, 3000);
    const PagedList list = open(QStringLiteral("contacts"));
    QTRY_COMPARE(list.rows(), 40);
    QCOMPARE(list.ids(), idRange(1, 40));
    QCOMPARE(listRequests(QString()), (QStringList{"GET /contacts?page=1&sort=-last_activity_at",
                                                   "GET /contacts?page=2&sort=-last_activity_at",
                                                   "GET /contacts?page=3&sort=-last_activity_at"}));
}

// A next page that fails leaves the rows as they are and is asked again at the next scroll.
void ListPagingTest::aFailedNextPageIsAskedAgain() {
    const PagedList list = open(QStringLiteral("contacts"));
    QSignalSpy more(list.pager, &PageLoader::moreFinished);
    answerWith("GET", QStringLiteral("/contacts"), 500, 0);
    QVERIFY(scrollToEnd(list));
    QVERIFY(more.wait(10000));
    QCOMPARE(list.rows(), 15);
    QVERIFY(!list.pager->tail()->isBusy());
    QVERIFY(list.pager->hasMore());

    m_server->clearOverrides();
    list.bar()->setValue(0);
    QVERIFY(scrollToEnd(list));
    QTRY_COMPARE(list.rows(), 20);
    const QString second = QStringLiteral("GET /contacts?page=2&sort=-last_activity_at");
    QCOMPARE(listRequests(QString()).count(second), 2);
}

QTEST_MAIN(ListPagingTest)
#include "tst_list_paging.moc"
