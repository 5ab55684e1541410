/*
 * Shows the stored servers on one of four stacked pages: spinner, empty state, card list or
 * failure. Reads go through _load(), which sets the state fields and the cards and then lets
 * render() pick the page. Card signals and the add buttons start coroutines that store something
 * or push another screen, and those that may have changed the list end by reading it again. The
 * screen can be destroyed while a coroutine waits, so each one holds a QPointer to it and tests
 * that before touching members again.
 */
#include "servers_screen.h"

#include "add_server_screen.h"
#include "screens/common/screen_navigation.h"
#include "screens/conversations/conversations_screen.h"
#include "server_card.h"
#include "servers_empty_state.h"
#include "servers_load_error.h"

#include "platform/storage_error.h"
#include "screens/chat/chat_window.h"
#include "services/storage.h"
#include "session/account_session.h"
#include "session/outbox_file.h"
#include "ui/app_bar.h"
#include "ui/dialogs.h"
#include "ui/floating_button.h"
#include "ui/load_error_view.h"
#include "ui/navigator.h"
#include "ui/refreshable_list.h"
#include "ui/section_caption.h"
#include "ui/spinner.h"
#include "ui/toast.h"

#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

ServersScreen::ServersScreen(QWidget *parent)
    : QWidget(parent)
    , m_pages(new QStackedWidget(this))
    , m_spinner(new Spinner)
    , m_empty(new ServersEmptyState)
    , m_cards(new QVBoxLayout)
    , m_failure(new ServersLoadError) {
    auto *bar = new AppBar(tr("RUV CHAT"), this);
    bar->setLogoShown(true);
    ScreenNavigation::addBackWhenStacked(bar, this);

    auto *loadingPage = new QWidget;
    auto *loadingLayout = new QVBoxLayout(loadingPage);
    m_spinner->setObjectName(QStringLiteral("loadingSpinner"));
    loadingLayout->addWidget(m_spinner, 0, Qt::AlignCenter);

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("serverList"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 0);
    column->setSpacing(12);
    column->addWidget(new SectionCaption(tr("MEUS SERVIDORES"), content));
    m_cards->setSpacing(12);
    // The cards have a layout of their own inside the column, so rebuildCards() can empty it
    // without removing the caption above or the spacing below.
    column->addLayout(m_cards);
    // Room for the floating button below the last card.
    column->addSpacing(FloatingButton::clearance);
    column->addStretch();
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    // This has to follow setWidget(), which turns background filling on for the widget it is
    // given.
    content->setAutoFillBackground(false);
    m_list = new RefreshableList(scroll);
    // A refresh calls _load() without setting m_loading, so the list stays on screen during the
    // read instead of giving way to the spinner.
    m_list->setRefresh([this] { return _load(); });

    m_pages->addWidget(loadingPage);
    m_pages->addWidget(m_empty);
    m_pages->addWidget(m_list);
    m_pages->addWidget(m_failure);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_pages, 1);

    m_addButton = new FloatingButton(QStringLiteral("add"), tr("SERVIDOR"), this);
    m_addButton->setObjectName(QStringLiteral("addServerFloatingButton"));

    connect(m_empty, &ServersEmptyState::addRequested, this, [this] { _addServer(); });
    connect(m_addButton, &FloatingButton::clicked, this, [this] { _addServer(); });
    connect(m_failure, &LoadErrorView::retryRequested, this, &ServersScreen::retry);

    // The pages, the list and the button have to exist by now, as render() uses them. m_loading
    // starts true, so the spinner is the first page shown until the read below ends.
    render();
    _load();
}

// The order of the tests matters: loading hides an earlier failure, and a failure comes before the
// empty state, so an unreadable store is not presented as having no servers.
void ServersScreen::render() {
    QWidget *page = m_list;
    // The layout made the loading page the spinner's parent, so the page is reached through it and
    // needs no field.
    if (m_loading)
        page = m_spinner->parentWidget();
    else if (m_failed)
        page = m_failure;
    else if (m_servers.isEmpty())
        page = m_empty;
    m_pages->setCurrentWidget(page);
    // The empty state has an add button of its own, and nothing can be added sensibly while the
    // list is loading or unreadable.
    m_addButton->setVisible(page == m_list);
}

void ServersScreen::rebuildCards() {
    // Cards are only rebuilt after an awaited read, never from inside one of their own
    // handlers, so they can go at once.
    while (QLayoutItem *item = m_cards->takeAt(0)) {
        // takeAt() hands the item over to the caller, and deleting a layout item does not delete
        // its widget. Both are deleted here, the widget first because the item is what leads to
        // it.
        delete item->widget();
        delete item;
    }
    for (const ServerConfig &server : std::as_const(m_servers)) {
        auto *card = new ServerCard(server);
        // The handlers pass on references into the card, but the coroutines take their parameters
        // by value, so they keep valid copies even if a reload deletes the card while they wait.
        connect(card, &ServerCard::accountOpened, this,
                [this](const ServerConfig &server, const ChatAccount &account) {
                    _openAccount(server, account);
                });
        connect(card, &ServerCard::removeRequested, this,
                [this](const ServerConfig &server) { _removeServer(server); });
        connect(card, &ServerCard::newTokenRequested, this,
                [this](const ServerConfig &server) { _enterNewToken(server); });
        m_cards->addWidget(card);
    }
}

// Unlike a refresh from the list, a retry shows the spinner: the failure page has to go while the
// new read runs.
void ServersScreen::retry() {
    m_loading = true;
    render();
    _load();
}

// Reads the servers into a local first and touches the screen only after the read. A failed read
// leaves the optional empty, which is how it differs from a read that found no servers: the first
// sets m_failed, the second gives an empty list and the empty state.
QCoro::Task<> ServersScreen::_load() {
    QPointer self(this);
    std::optional<QList<ServerConfig>> servers;
    try {
        auto pending = Storage::loadServers();
        servers = co_await pending;
    } catch (const StorageError &error) {
        // The page says the list could not be read, and why when it helps, and offers another
        // try.
        if (self)
            m_failure->setCause(error);
    }
    if (!self)
        co_return;
    m_loading = false;
    m_failed = !servers.has_value();
    if (servers) {
        // The old list and cards are replaced only after a successful read. They survive a failed
        // one, hidden behind the failure page.
        m_servers = std::move(*servers);
        rebuildCards();
    }
    render();
    emit loadFinished();
}

QCoro::Task<> ServersScreen::_openAccount(ServerConfig server, ChatAccount account) {
    QPointer self(this);
    bool remembered = false;
    try {
        // The choice is stored before the conversations open, so the account is already
        // remembered, or known not to be, when the new screen appears.
        auto pending = Storage::setLast(server.id, account.id);
        co_await pending;
        remembered = true;
    } catch (const StorageError &) {
        // The account still opens; only resuming it at the next start is lost, and said.
    }
    if (!self)
        co_return;
    if (!remembered)
        Toast::failure(tr("Não foi possível lembrar esta conta para a próxima abertura"));
    // The conversation list goes on top of this screen; coming back reloads nothing.
    if (Navigator *navigator = ScreenNavigation::navigatorOf(this))
        navigator->push(new ConversationsScreen(server, account));
}

QCoro::Task<> ServersScreen::_addServer() {
    QPointer self(this);
    Navigator *navigator = ScreenNavigation::navigatorOf(this);
    if (!navigator)
        co_return;
    auto closed = navigator->push(new AddServerScreen);
    const QVariant result = co_await closed;
    if (!self)
        co_return;
    // Going back gives a result that is not a bool, so the type is tested as well as the value,
    // and the list is read again only after a save.
    if (result.typeId() == QMetaType::Bool && result.toBool()) {
        auto reload = _load();
        co_await reload;
    }
}

QCoro::Task<> ServersScreen::_enterNewToken(ServerConfig server) {
    QPointer self(this);
    Navigator *navigator = ScreenNavigation::navigatorOf(this);
    if (!navigator)
        co_return;
    auto closed = navigator->push(AddServerScreen::forNewToken(server));
    const QVariant result = co_await closed;
    if (!self)
        co_return;
    // The token is part of the stored record, so the cards need a new read to hand the new one to
    // the screens they open.
    if (result.typeId() == QMetaType::Bool && result.toBool()) {
        Toast::success(tr("Token atualizado"));
        auto reload = _load();
        co_await reload;
    }
}

QCoro::Task<> ServersScreen::_removeServer(ServerConfig server) {
    QPointer self(this);
    Navigator *navigator = ScreenNavigation::navigatorOf(this);
    if (!navigator)
        co_return;
    const QString title = tr("Remover servidor");
    QString text = tr("Remover \"%1\" e suas contas salvas?").arg(server.host());
    // Sends that wait are written down before they go: the files hold every one.
    const int unsent = OutboxFile::countOfServer(server.id);
    if (unsent == 1)
        text += QStringLiteral("\n\n") + tr("1 mensagem ainda não enviada será descartada.");
    else if (unsent > 1)
        text += QStringLiteral("\n\n") +
                tr("%1 mensagens ainda não enviadas serão descartadas.").arg(unsent);
    const QString cancel = tr("Cancelar");
    const QString remove = tr("Remover");
    auto asked = Dialogs::confirm(navigator, title, text, cancel, remove, true);
    // A dialog closed without an answer gives no value, which counts as a no. Nothing has been
    // changed up to this point, so leaving here needs no undo.
    const std::optional<bool> answer = co_await asked;
    if (!self || !answer.value_or(false))
        co_return;
    // Its chats close first: one left open would go on with the token and write its draft back.
    ChatWindow::closeAllOf(server.id);
    // Nothing more goes out with its token.
    AccountSession::dropSendsOf(server.id);
    OutboxFile::removeServer(server.id);
    bool removed = false;
    try {
        auto removal = Storage::removeServer(server.id);
        co_await removal;
        removed = true;
    } catch (const StorageError &) {
        // Said below; the list is read again so it shows what the store still holds.
    }
    if (!self)
        co_return;
    if (!removed)
        Toast::failure(tr("Não foi possível remover o servidor"));
    // Reads again after a success and after a failure, so the cards follow the store and not what
    // was asked of it.
    auto reload = _load();
    co_await reload;
}
