#include "chat_screen.h"

#include "chat_actions.h"
#include "chat_composer.h"
#include "chat_find_bar.h"
#include "chat_shortcuts.h"
#include "chat_title_bar.h"
#include "chat_typing.h"
#include "chat_window.h"
#include "composer/attachment_tray.h"
#include "composer/composer_field.h"
#include "composer/draft_keeper.h"
#include "conversation_fields_screen.h"
#include "message_actions_sheet.h"
#include "models/json_values.h"
#include "screens/common/failure_text.h"
#include "screens/common/screen_navigation.h"
#include "screens/contacts/contact_screen.h"
#include "services/api_errors.h"
#include "services/chatwoot_api.h"
#include "services/chatwoot_cable.h"
#include "services/notifications.h"
#include "services/read_mark_throttle.h"
#include "session/account_session.h"
#include "session/conversation_store.h"
#include "session/message_store.h"
#include "session/open_chats.h"
#include "session/outbox.h"
#include "theme.h"
#include "ui/attachment_downloads.h"
#include "ui/live_line.h"
#include "ui/load_error_view.h"
#include "ui/navigator.h"
#include "ui/picture_viewer.h"
#include "ui/sheet_anchor_scope.h"
#include "ui/shortcut_table.h"
#include "ui/spinner.h"
#include "ui/toast.h"
#include "widgets/chat_timeline_model.h"
#include "widgets/chat_timeline_view.h"
#include "widgets/message_bubble_delegate.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The server's page size: a page this full suggests older messages exist.
// Offsets from the newest end, in pixels.
constexpr int scrollDownBeyond = 300;
// Older messages are requested this far before the top is reached: with a maximum offset of 1000,
// from offset 920 on.
constexpr int olderWithin = 80;

// The constructor starts this without awaiting it, so a failure has to end here: no caller would
// catch it.
QCoro::Task<> withdrawNotifications() {
    try {
        co_await Notifications::clear();
    } catch (const std::exception &) {
        // A desktop that cannot withdraw notifications leaves them; nothing to tell the agent.
    }
}

} // namespace

ChatScreen::Inputs ChatScreen::inputsFor(const QJsonObject &conversation, ChatwootApi *api,
                                         const ServerConfig &server, qint64 accountId,
                                         ChatwootCable *cable) {
    // A missing "meta" or "sender" becomes an empty object rather than an error, so the contact
    // then gets id 0 and the placeholder name.
    const QJsonObject sender = conversation.value(QStringLiteral("meta"))
                                   .toObject()
                                   .value(QStringLiteral("sender"))
                                   .toObject();
    Inputs inputs;
    inputs.api = api;
    inputs.server = server;
    inputs.accountId = accountId;
    inputs.conversationId =
        JsonValues::integer(conversation.value(QStringLiteral("id"))).value_or(0);
    inputs.contactId = JsonValues::integer(sender.value(QStringLiteral("id"))).value_or(0);
    inputs.contactName = JsonValues::textOr(sender.value(QStringLiteral("name")),
                                            QCoreApplication::translate("ChatScreen", "Sem nome"));
    inputs.contactThumbnail = JsonValues::text(sender.value(QStringLiteral("thumbnail")));
    inputs.myAgentId = server.agentId;
    inputs.cable = cable;
    return inputs;
}

ChatScreen::ChatScreen(Inputs inputs, QWidget *parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
    , m_session(AccountSession::owning(m_inputs.api)
                    ? AccountSession::owning(m_inputs.api)->shared_from_this()
                    : nullptr)
    , m_api(m_inputs.api)
    , m_titleBar(new ChatTitleBar(m_inputs.contactName, m_inputs.contactThumbnail, this))
    , m_pages(new QStackedWidget(this))
    , m_spinner(new Spinner)
    , m_errorView(new LoadErrorView(tr("Não foi possível carregar a conversa")))
    , m_empty(new QLabel(tr("Nenhuma mensagem ainda")))
    , m_waiting(new QLabel)
    , m_messages(m_session ? m_session->messages(m_inputs.conversationId)
                           : std::make_shared<MessageStore>())
    , m_model(new ChatTimelineModel(this))
    , m_timeline(new ChatTimelineView)
    , m_composer(new ChatComposer(m_inputs.api, m_inputs.conversationId, this)) {
    m_reads = m_api ? m_api->scopedTo(this) : nullptr;
    setObjectName(QStringLiteral("chatScreen"));
    // Whoever gives the chat the keyboard (its navigator, when it opens or comes back on top)
    // puts the cursor in the composer: the agent can type at once.
    setFocusProxy(m_composer->field());
    m_model->setMyAgentId(m_inputs.myAgentId);
    m_model->setStore(m_messages.get());
    m_timeline->setModel(m_model);
    m_errorView->setIcon(QStringLiteral("cloud_off"));
    m_errorView->setRetryIcon(QStringLiteral("refresh"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_waiting->setObjectName(QStringLiteral("outboxWaiting"));
    m_waiting->setAlignment(Qt::AlignCenter);
    m_waiting->setStyleSheet(
        QStringLiteral("color: %1; padding: 4px;").arg(Theme::mutedGrey.name(QColor::HexRgb)));
    m_waiting->hide();
    m_empty->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::mutedGrey.name(QColor::HexRgb)));

    auto *spinnerPage = new QWidget;
    auto *spinnerLayout = new QVBoxLayout(spinnerPage);
    spinnerLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_pages->addWidget(spinnerPage);
    m_pages->addWidget(m_errorView);
    m_pages->addWidget(m_empty);
    m_pages->addWidget(m_timeline);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_titleBar);
    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    column->addWidget(m_pages, 1);
    column->addWidget(m_waiting);
    column->addWidget(m_composer);
    body->addLayout(column, 1);
    layout->addLayout(body, 1);
    setUpContextPanel();
    body->addWidget(m_panel);
    m_composer->takeDropsOn(m_pages);
    m_composer->takeDropsOn(m_timeline->viewport());
    // The composer's sends are followed by a reload of the newest page whenever live events
    // are not really flowing: a shared cable that is down would never bring the message.
    m_composer->setReload([this]() -> QCoro::Task<> { return _load(); });
    m_composer->setLiveCheck([this] { return isConnected(); });
    m_typing = new ChatTyping(m_composer, m_inputs.api, m_inputs.conversationId);
    ChatFindBar::attach(this);
    m_draft = std::make_unique<DraftKeeper>(
        m_composer->field(),
        DraftStore::Key{m_inputs.server.id, m_inputs.accountId, m_inputs.conversationId});
    m_draft->setSendingCheck([composer = m_composer] { return composer->isSending(); });
    // Files pasted or dropped and not yet sent come back with the draft's text.
    AttachmentTray *tray = m_composer->attachmentTray();
    if (tray->isEmpty() && !m_draft->restoredFiles().isEmpty())
        tray->stage(m_draft->restoredFiles());
    m_draft->setStagedFiles([tray] { return tray->paths(); });
    connect(tray, &AttachmentTray::changed, m_draft.get(), &DraftKeeper::write);
    m_composer->setPrivateMode(m_draft->isNote());
    connect(m_composer, &ChatComposer::privateModeChanged, m_draft.get(), &DraftKeeper::setNote);
    connect(m_composer, &ChatComposer::sendFinished, m_draft.get(), &DraftKeeper::write);
    connect(m_composer, &ChatComposer::handedOff, this, [this] {
        updatePage();
        _toBottom();
    });
    if (m_session) {
        Outbox *outbox = m_session->outbox();
        connect(outbox, &Outbox::changed, this, [this](qint64 conversationId) {
            if (conversationId == m_inputs.conversationId)
                updateWaiting();
        });
        connect(outbox, &Outbox::refused, this, [this](qint64 conversationId, const QString &text) {
            if (conversationId == m_inputs.conversationId && m_seen)
                _toast(text);
        });
    }

    connect(m_titleBar, &ChatTitleBar::backClicked, this, [this] {
        Navigator *navigator = ScreenNavigation::navigatorOf(this);
        // The first screen of its own window: back closes the window.
        if ((!navigator || !navigator->pop()) && qobject_cast<ChatWindow *>(window()))
            window()->close();
    });
    connect(m_titleBar, &ChatTitleBar::contactClicked, this, &ChatScreen::_openContact);
    auto *popOut = new QShortcut(ShortcutTable::keys(ShortcutTable::Action::PopOutChat), this);
    popOut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(popOut, &QShortcut::activated, this, &ChatScreen::popOut);
    auto *close = new QShortcut(ShortcutTable::keys(ShortcutTable::Action::CloseChat), this);
    close->setContext(Qt::WidgetWithChildrenShortcut);
    connect(close, &QShortcut::activated, m_titleBar, &ChatTitleBar::backClicked);
    ChatShortcuts::bind(this, [this](const QString &value) { _menu(value); });
    connect(m_titleBar, &ChatTitleBar::menuChosen, this,
            [this](const QString &value) { _menu(value); });
    connect(m_errorView, &LoadErrorView::retryRequested, this, &ChatScreen::_retry);
    connect(m_timeline, &ChatTimelineView::scrollDownClicked, this, &ChatScreen::_toBottom);
    connect(m_timeline, &ChatTimelineView::longPressed, this,
            [this](const QModelIndex &index) { _onLongPress(index); });
    connect(m_timeline, &ChatTimelineView::attachmentClicked, this,
            [this](const QModelIndex &index, int attachment) {
                _openAttachment(index.data(ChatTimelineModel::MessageRole).value<ChatMessage>(),
                                attachment);
            });
    AttachmentDownloads *downloads = AttachmentDownloads::shared();
    connect(downloads, &AttachmentDownloads::progressChanged, m_timeline->bubbleDelegate(),
            &MessageBubbleDelegate::setDownloadProgress);
    updatePage();

    // Marked read as the agent sees it: when it shows, and for what arrives while it does.
    m_readMarks = new ReadMarkThrottle([this] { _markRead(); }, std::chrono::seconds(5), this);
    if (m_session)
        m_session->openChats()->add(m_inputs.conversationId, this);
    _load();
    _connectCable();
    m_composer->loadCanned();
    connect(m_timeline, &ChatTimelineView::offsetChanged, this, &ChatScreen::_onScroll);
}

ChatScreen::~ChatScreen() {
    if (m_session)
        m_session->openChats()->remove(m_inputs.conversationId, this);
    disconnect(_cableSub);
    disconnect(m_connectedSub);
    if (_ownsCable && _cable) {
        _cable->dispose();
        _cable->deleteLater();
    }
}

const QList<ChatMessage> &ChatScreen::messages() const {
    return m_model->messages();
}

bool ChatScreen::hasMore() const {
    return m_messages->hasOlder();
}

bool ChatScreen::isConnected() const {
    return m_titleBar->liveLine()->isLive();
}

QWidget *ChatScreen::currentPage() const {
    return m_pages->currentWidget();
}

void ChatScreen::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    m_titleBar->setPoppedOut(qobject_cast<ChatWindow *>(window()) != nullptr);
    setSeen(true);
}

// Also when what holds the chat hides: another screen covers it, its window is minimised.
void ChatScreen::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    setSeen(false);
}

void ChatScreen::setSeen(bool seen) {
    seen = seen && isVisible();
    if (seen == m_seen)
        return;
    m_seen = seen;
    if (m_session)
        m_session->openChats()->setSeen(m_inputs.conversationId, seen);
    if (!seen)
        return;
    withdrawNotifications();
    m_readMarks->seen();
}

void ChatScreen::_toast(const QString &text, const QColor &color,
                        std::chrono::milliseconds duration) {
    if (window())
        Toast::showIn(window(), text, color, duration);
}

// Picks the page by priority: loading wins over everything, and the error view appears only while
// there are no messages. A failed reload over a filled timeline therefore leaves the messages
// readable.
void ChatScreen::updatePage() {
    m_timeline->setLoadingOlder(_loadingOlder);
    if (_loading)
        m_pages->setCurrentIndex(0);
    else if (_error && m_model->rowCount() == 0)
        m_pages->setCurrentWidget(m_errorView);
    else if (m_model->rowCount() == 0)
        m_pages->setCurrentWidget(m_empty);
    else
        m_pages->setCurrentWidget(m_timeline);
    m_errorView->setDetail(_error ? _errorText : QString());
}

QList<ChatMessage> ChatScreen::_parse(const QList<QJsonObject> &list) {
    QList<ChatMessage> kept;
    kept.reserve(list.size());
    for (const QJsonObject &json : list) {
        ChatMessage message = ChatMessage::fromJson(json);
        if (!message.body.isEmpty() || !message.attachments.isEmpty())
            kept.append(std::move(message));
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const ChatMessage &a, const ChatMessage &b) { return a.id < b.id; });
    return kept;
}

QCoro::Task<> ChatScreen::_load() {
    QPointer<ChatScreen> self(this);
    QPointer<ChatwootApi> api = m_reads;
    if (!api)
        co_return;
    const quint64 ticket = m_loads.start();
    try {
        auto pending = api->messagesPage(m_inputs.conversationId);
        const MessagesPage page = co_await pending;
        if (!self || !m_loads.isCurrent(ticket))
            co_return;
        const QList<ChatMessage> parsed = _parse(page.list);
        if (page.canReply)
            _setReplyWindowClosed(!*page.canReply);
        // Decided on the page as the server sent it: notes and activity lines hidden here
        // still fill the server's page.
        const qint64 heldOldest = m_messages->oldestId();
        m_messages->takeNewest(parsed, page.olderMayExist());
        // The older pages read stay when the newest reaches into them, and with them how far
        // back was fetched; otherwise the rows are this page's alone.
        const bool keptOlder = heldOldest != 0 && m_messages->oldestId() == heldOldest &&
                               !parsed.isEmpty() && heldOldest < parsed.constFirst().id;
        m_oldestFetched = keptOlder && m_oldestFetched ? m_oldestFetched : page.oldestId();
        _loading = false;
        _error = false;
    } catch (const std::exception &error) {
        if (!self || !m_loads.isCurrent(ticket))
            co_return;
        _loading = false;
        _error = true;
        _errorText = AppError::textOf(error);
        m_failedUnanswered = dynamic_cast<const TransportError *>(&error) ||
                             dynamic_cast<const TimeoutError *>(&error);
    }
    updatePage();
    emit loaded();
    fillViewport();
}

// One line for every send of the conversation that waits for the connection.
void ChatScreen::updateWaiting() {
    const int waiting = m_session ? m_session->outbox()->waitingCount(m_inputs.conversationId) : 0;
    m_waiting->setVisible(waiting > 0);
    m_waiting->setText(waiting == 1 ? tr("1 mensagem aguardando conexão")
                                    : tr("%1 mensagens aguardando conexão").arg(waiting));
    updatePage();
}

void ChatScreen::_retry() {
    // Set before the request so the spinner replaces the error view at once; _error keeps its
    // value until the reply but is outranked meanwhile.
    _loading = true;
    updatePage();
    _load();
}

// A short first page may leave nothing to scroll, and then no scroll would ever ask for older
// messages: ask at once while the view is not full.
void ChatScreen::fillViewport() {
    QTimer::singleShot(0, this, [this] {
        if (m_timeline->isVisible() && m_timeline->maxOffset() == 0 && !_loadingOlder &&
            m_messages->hasOlder() && !_loading && m_model->rowCount() > 0)
            _loadOlder();
    });
}

void ChatScreen::_onScroll() {
    if (!m_timeline->hasScrollPosition())
        return;
    const int offset = m_timeline->offset();
    const bool showScrollDown = offset > scrollDownBeyond;
    if (showScrollDown != m_timeline->scrollDownButton()->isVisibleTo(m_timeline))
        m_timeline->setScrollDownShown(showScrollDown);
    if (offset >= m_timeline->maxOffset() - olderWithin && !_loadingOlder &&
        m_messages->hasOlder() && !_loading)
        _loadOlder();
}

QCoro::Task<> ChatScreen::_loadOlder() {
    if (m_messages->isEmpty())
        co_return;
    QPointer<ChatScreen> self(this);
    QPointer<ChatwootApi> api = m_reads;
    if (!api)
        co_return;
    _loadingOlder = true;
    updatePage();
    const qint64 firstShown = m_messages->oldestId();
    // From the oldest message fetched, shown or not: a page of only hidden messages must still
    // move the next request further back.
    const qint64 before = std::min(firstShown, m_oldestFetched.value_or(firstShown));
    bool addedNothing = false;
    try {
        auto pending = api->messagesPage(m_inputs.conversationId, before);
        const MessagesPage page = co_await pending;
        if (!self)
            co_return;
        // A reload in between that replaced the rows leaves this page out: it would leave a
        // hole above them. The next scroll asks again from the new oldest message.
        QList<ChatMessage> older = _parse(page.list);
        older.erase(std::remove_if(older.begin(), older.end(),
                                   [before](const ChatMessage &m) { return m.id >= before; }),
                    older.end());
        if (m_messages->takeOlder(firstShown, older, page.olderMayExist())) {
            addedNothing = older.isEmpty();
            m_oldestFetched = std::min(before, page.oldestId().value_or(before));
        }
    } catch (const std::exception &) {
        if (!self)
            co_return;
    }
    _loadingOlder = false;
    updatePage();
    emit olderLoaded();
    fillViewport();
    // A page of only hidden messages moved nothing: the agent is still at the top, where no
    // scroll would come to ask for the next one.
    if (addedNothing)
        QTimer::singleShot(0, this, [this] { _onScroll(); });
}

void ChatScreen::_toBottom() {
    // Deferred so that a row just appended can be laid out first; the scroll position is then
    // checked afresh, as the view may have changed.
    QTimer::singleShot(0, this, [this] {
        if (m_timeline->hasScrollPosition())
            m_timeline->animateToNewest();
    });
}

QCoro::Task<> ChatScreen::_markRead() {
    QPointer<ChatwootApi> api = m_api;
    if (!api)
        co_return;
    // The lists of the account drop its unread badge now, not at their next reading.
    if (m_session)
        m_session->conversations()->markRead(m_inputs.conversationId);
    try {
        auto pending = api->markRead(m_inputs.conversationId);
        co_await pending;
    } catch (const std::exception &) {
        // Unread counts are the server's business; the chat works without.
    }
}

QCoro::Task<> ChatScreen::_setReplyWindowClosed(bool closed) {
    if (closed == m_composer->isReplyWindowClosed())
        co_return;
    m_composer->setReplyWindowClosed(closed);
    QPointer<ChatScreen> self(this);
    QPointer<ChatwootApi> api = m_reads;
    if (!closed || !api)
        co_return;
    try {
        auto listing = api->messageTemplates(m_inputs.conversationId);
        const QList<MessageTemplate> templates = co_await listing;
        if (self)
            m_composer->setTemplates(templates);
    } catch (const std::exception &) {
        // Without the list the notice still says why replies are held; notes still go.
    }
}

void ChatScreen::popOut() {
    // Out already: the same keys bring it back to the account's list.
    if (qobject_cast<ChatWindow *>(window())) {
        if (m_session && !m_session->openChats()->sendHome(this))
            _toast(tr("A janela principal mostra outra conta: abra a desta conversa lá para "
                      "trazê-la de volta."),
                   Theme::danger);
        return;
    }
    Navigator *navigator = ScreenNavigation::navigatorOf(this);
    if (!navigator)
        return;
    if (!navigator->take(this))
        return;
    ChatWindow::adopt(this);
}

void ChatScreen::_openContact() {
    Navigator *navigator = ScreenNavigation::navigatorOf(this);
    // A contact id of 0 means the conversation named no usable sender, so there is nothing to
    // open.
    if (m_inputs.contactId <= 0 || !navigator || !m_api)
        return;
    // From a chat the contact opens without the account's server and cable: it cannot start
    // another conversation from here.
    navigator->push(
        new ContactScreen(m_api, m_inputs.contactId, std::nullopt, std::nullopt, nullptr, true));
}

QCoro::Task<> ChatScreen::_menu(const QString &value) {
    QPointer<ChatScreen> self(this);
    Navigator *navigator = ScreenNavigation::navigatorOf(this);
    ChatwootApi *api = m_api;
    if (!navigator || !api)
        co_return;
    // A change of status, labels or assignee ends even if the chat closes meanwhile.
    const std::shared_ptr<AccountSession> session = m_session;
    const qint64 id = m_inputs.conversationId;
    // In a wide window the action's sheets open at the menu's button.
    const SheetAnchorScope anchor(navigator, m_titleBar->menuButton(),
                                  SheetAnchorScope::Kind::Fallback);
    ChatActions::Outcome outcome = ChatActions::Outcome::Nothing;
    if (value == QLatin1String("contact")) {
        _openContact();
    } else if (value == QLatin1String("conv_fields")) {
        navigator->push(new ConversationFieldsScreen(api, id));
    } else if (value == QLatin1String("labels")) {
        auto action = ChatActions::labels(navigator, api, id, this);
        outcome = co_await action;
    } else if (value == QLatin1String("transfer")) {
        auto action = ChatActions::transfer(navigator, api, id, this);
        outcome = co_await action;
    } else if (value == QLatin1String("snooze")) {
        auto action = ChatActions::snooze(navigator, api, id, this);
        outcome = co_await action;
    } else if (value == QLatin1String("status")) {
        auto action = ChatActions::status(navigator, api, id, this, m_inputs.myAgentId);
        outcome = co_await action;
    } else if (value == QLatin1String("resolve_toggle")) {
        auto action = ChatActions::resolveOrReopen(navigator, api, id, this, m_inputs.myAgentId);
        co_await action;
    } else if (value == QLatin1String("resolve") || value == QLatin1String("reopen")) {
        auto action = ChatActions::setStatus(navigator, api, id,
                                             value == u"resolve" ? QStringLiteral("resolved")
                                                                 : QStringLiteral("open"),
                                             this, m_inputs.myAgentId);
        co_await action;
    } else if (value == QLatin1String("popout")) {
        popOut();
        co_return;
    } else if (value == QLatin1String("assume")) {
        auto action = ChatActions::assignToMe(api, id, m_inputs.myAgentId, this);
        outcome = co_await action;
    }
    if (self && outcome == ChatActions::Outcome::CloseChat && navigator->top() == this)
        navigator->pop();
}
