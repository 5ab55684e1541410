// The desktop side of the conversation list: where a chat opened from it goes (beside it in a
// wide window, over it in a narrow one), and its keyboard shortcuts.

#include "chat_pane.h"
#include "conversation_tab.h"
#include "conversations_app_bar.h"
#include "conversations_screen.h"
#include "quick_switcher.h"
#include "screens/chat/chat_screen.h"
#include "screens/chat/chat_window.h"
#include "services/storage.h"
#include "ui/navigator.h"
#include "ui/phone_format.h"
#include "ui/shortcut_table.h"
#include "ui/window_restore.h"
#include "widgets/conversation_list_model.h"
#include "widgets/conversation_list_view.h"
#include "widgets/conversation_tile.h"

#include <QEvent>
#include <QLineEdit>
#include <QShortcut>
#include <QSplitter>
#include <QTabBar>

namespace {

// The list's share of a wide window until the agent moves the splitter.
constexpr int defaultListWidth = 380;
constexpr int minListWidth = 300;

// The row `delta` rows away from the open conversation's, or the first row when none of the
// list is open; -1 past either end.
int steppedRow(const ConversationListModel *model, qint64 openId, int delta) {
    int row = -1;
    for (int at = 0; at < model->rowCount() && row < 0; ++at)
        if (openId != 0 && model->idAt(at) == openId)
            row = at;
    const int next = row < 0 ? 0 : row + delta;
    return next >= 0 && next < model->rowCount() && model->idAt(next) != 0 ? next : -1;
}

} // namespace

// The pane is asked first; m_stackedChat counts only while the pane holds no chat. Null means that
// neither place has one.
ChatScreen *ConversationsScreen::openChat() const {
    return m_pane->chat() ? m_pane->chat() : m_stackedChat.data();
}

bool ConversationsScreen::event(QEvent *event) {
    // The window's width is read off the navigator, which is only known once this screen is on
    // it, and which keeps being resized while a chat covers this screen. A screen built inside
    // its navigator (the start into the last account) gets no change of parent: its first show
    // sets it up the same way.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        watchNavigator();
    return QWidget::event(event);
}

// The filter only observes: the resize still reaches the navigator, as the base class's answer is
// returned.
bool ConversationsScreen::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_watched && event->type() == QEvent::Resize)
        arrange();
    return QWidget::eventFilter(watched, event);
}

void ConversationsScreen::watchNavigator() {
    Navigator *navigator = Navigator::of(parentWidget());
    if (navigator == m_watched || !navigator)
        return;
    if (m_watched) {
        m_watched->removeEventFilter(this);
        disconnect(m_watched, nullptr, this, nullptr);
    }
    m_watched = navigator;
    navigator->installEventFilter(this);
    connect(navigator, &Navigator::changed, this, &ConversationsScreen::arrange);
    bindShortcuts();
    arrange();
}

void ConversationsScreen::bindShortcuts() {
    using ShortcutTable::Action;
    for (const QPointer<QObject> &shortcut : std::as_const(m_windowShortcuts))
        delete shortcut.data();
    m_windowShortcuts.clear();
    // The switcher works over anything the window shows, a chat covering this list included.
    auto *switcher = new QShortcut(ShortcutTable::keys(Action::QuickSwitcher), m_watched);
    switcher->setContext(Qt::WindowShortcut);
    connect(switcher, &QShortcut::activated, this, [this] { openSwitcher(); });
    m_windowShortcuts.append(switcher);

    if (!m_tabShortcuts.isEmpty())
        return;
    const Action tabs[] = {Action::FirstTab, Action::SecondTab, Action::ThirdTab};
    for (int i = 0; i < 3; ++i) {
        auto *tab = new QShortcut(ShortcutTable::keys(tabs[i]), this);
        tab->setContext(Qt::WidgetWithChildrenShortcut);
        connect(tab, &QShortcut::activated, this, [this, i] { m_appBar->setCurrentTab(i); });
        m_tabShortcuts.append(tab);
    }
    auto *search = new QShortcut(ShortcutTable::keys(Action::SearchList), this);
    search->setContext(Qt::WidgetWithChildrenShortcut);
    connect(search, &QShortcut::activated, this, [this] {
        m_appBar->setSearchOpen(true);
        m_appBar->searchField()->setFocus(Qt::ShortcutFocusReason);
        m_appBar->searchField()->selectAll();
    });
    m_tabShortcuts.append(search);
    // The chat beside the list closes from the list too; in the chat its own binding acts.
    auto *close = new QShortcut(ShortcutTable::keys(Action::CloseChat), m_split->widget(0));
    close->setContext(Qt::WidgetWithChildrenShortcut);
    connect(close, &QShortcut::activated, m_pane, &ChatPane::close);
    m_tabShortcuts.append(close);
    // From the list or the chat beside it, the next or previous conversation of the tab opens.
    const std::pair<Action, int> steps[] = {{Action::NextConversation, 1},
                                            {Action::PreviousConversation, -1}};
    for (const auto &[action, delta] : steps) {
        auto *step = new QShortcut(ShortcutTable::keys(action), this);
        step->setContext(Qt::WidgetWithChildrenShortcut);
        connect(step, &QShortcut::activated, this, [this, delta = delta] {
            ConversationTab *shown = m_tabs[size_t(m_appBar->tabBar()->currentIndex())];
            const ChatScreen *open = openChat();
            const int row = steppedRow(shown->model(), open ? open->conversationId() : 0, delta);
            if (row < 0)
                return;
            shown->view()->setCurrentIndex(shown->model()->index(row));
            _open(shown->model()->idAt(row));
        });
        m_tabShortcuts.append(step);
    }
}

QCoro::Task<> ConversationsScreen::openSwitcher() {
    QPointer<ConversationsScreen> self(this);
    Navigator *navigator = m_watched;
    if (!navigator || (navigator->top() && navigator->top()->objectName() == u"quickSwitcher"))
        co_return;
    QList<QuickSwitcher::Target> targets;
    QSet<qint64> listed;
    for (const ConversationTab *tab : m_tabs) {
        const ConversationListModel *model = tab->model();
        for (int row = 0; row < model->totalCount() && row < model->rowCount(); ++row) {
            const QJsonObject conversation = model->conversationAt(row);
            const qint64 id = model->idAt(row);
            if (listed.contains(id))
                continue;
            listed.insert(id);
            const QString phone = conversation.value(QStringLiteral("meta"))
                                      .toObject()
                                      .value(QStringLiteral("sender"))
                                      .toObject()
                                      .value(QStringLiteral("phone_number"))
                                      .toString();
            QuickSwitcher::Target target;
            target.id = id;
            target.title = ConversationTile::content(conversation).name;
            target.phone = phone;
            target.detail =
                phone.isEmpty()
                    ? QStringLiteral("#%1").arg(id)
                    : QStringLiteral("%1 · #%2").arg(PhoneFormat::display(phone)).arg(id);
            targets.append(target);
        }
    }
    for (const auto &[entry, label] : ConversationsDrawer::screens(m_account)) {
        QuickSwitcher::Target target;
        target.kind = QuickSwitcher::Target::Screen;
        target.id = qint64(entry);
        target.title = label;
        target.detail = tr("Tela");
        targets.append(target);
    }
    auto choosing = QuickSwitcher::choose(navigator, targets);
    const std::optional<QuickSwitcher::Target> chosen = co_await choosing;
    if (!self || !chosen)
        co_return;
    if (chosen->kind == QuickSwitcher::Target::Conversation) {
        // A chat covering the list gives way to the one chosen.
        if (m_stackedChat && m_watched && m_watched->top() == m_stackedChat &&
            m_stackedChat->conversationId() != chosen->id)
            m_watched->pop();
        _open(chosen->id);
    } else {
        goTo(ConversationsDrawer::Entry(chosen->id));
    }
}

void ConversationsScreen::arrange() {
    if (!m_watched)
        return;
    const bool wide = m_watched->width() >= wideWidth;
    if (wide != m_wide) {
        m_wide = wide;
        m_pane->setVisible(wide);
        if (wide) {
            // The window's width, which made it wide: this screen may not be laid out to it yet.
            const int room = m_watched->width();
            const int stored = int(m_listWidth.value_or(defaultListWidth));
            const int list = qBound(minListWidth, stored, qMax(minListWidth, room / 2));
            m_split->setSizes({list, qMax(1, room - list)});
        }
    }
    // A chat moves only while it or this list is what the window shows: one covered by another
    // screen waits for it to close.
    if (m_wide && m_stackedChat && m_watched->top() == m_stackedChat) {
        ChatScreen *chat = m_stackedChat;
        m_stackedChat = nullptr;
        m_watched->take(chat);
        // Opened over another screen, it stays in view beside the list.
        showChat(chat);
    } else if (!m_wide && m_pane->chat() && m_watched->top() == this) {
        showChat(m_pane->take());
    }
}

void ConversationsScreen::showChat(ChatScreen *chat) {
    if (m_wide) {
        m_pane->open(chat);
        // Beside a list that another screen covers, it would not be seen: that screen closes.
        Navigator::reveal(chat);
        return;
    }
    Navigator *navigator = this->navigator();
    if (!navigator) {
        delete chat;
        return;
    }
    m_stackedChat = chat;
    markOpen(chat->conversationId());
    const auto run = [](QPointer<ConversationsScreen> self, Navigator *navigator,
                        ChatScreen *chat) -> QCoro::Task<> {
        auto pushed = navigator->push(chat);
        co_await pushed;
        // Taken over to the pane, the chat is still open.
        if (self && self->m_stackedChat == chat) {
            self->m_stackedChat = nullptr;
            self->markOpen(0);
        }
        if (self && !self->openChat())
            self->_loadAll();
    };
    run(QPointer(this), navigator, chat);
}

void ConversationsScreen::takeBack(ChatScreen *chat) {
    auto *window = chat ? qobject_cast<ChatWindow *>(chat->window()) : nullptr;
    if (!window || !navigator() || !window->release(chat))
        return;
    showChat(chat);
    Navigator::reveal(chat);
    WindowRestore::toFront(this->window());
}

// The reading may end after arrange has laid out a wide window with the default width, so the
// stored one is applied again here. In a narrow window it is only kept, for arrange to use later.
QCoro::Task<> ConversationsScreen::loadListWidth() {
    QPointer<ConversationsScreen> self(this);
    auto reading = Storage::preferenceReal(QStringLiteral("conversationListWidth"));
    const std::optional<double> stored = co_await reading;
    if (!self || !stored)
        co_return;
    self->m_listWidth = *stored;
    if (self->m_wide) {
        const int list = qBound(minListWidth, int(*stored), qMax(minListWidth, self->width() / 2));
        self->m_split->setSizes({list, qMax(1, self->width() - list)});
    }
}

// Every tab is told, since one conversation can be listed in several. An id of 0 stands for no
// open chat.
void ConversationsScreen::markOpen(qint64 conversationId) {
    for (ConversationTab *tab : m_tabs)
        tab->model()->setOpenId(conversationId);
}
