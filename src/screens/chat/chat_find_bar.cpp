/*
 * Searches a chat's messages from a small bar floating over the timeline. Typing restarts a short
 * pause, whose end runs go; Enter and the arrow buttons call it directly. go picks a match among
 * the messages held by the model, fetching older pages while none is found, then scrolls to it,
 * updates the status text and the highlighting. m_current holds the id of the match on show, or 0
 * for none. m_steps numbers the searches, so an edit, a close or a newer step makes one still
 * waiting for a page give up.
 */
#include "chat_find_bar.h"

#include "chat_screen.h"
#include "models/text_match.h"
#include "theme.h"
#include "timeline_seek.h"
#include "ui/icons.h"
#include "ui/shortcut_table.h"
#include "widgets/chat_timeline_model.h"
#include "widgets/chat_timeline_view.h"
#include "widgets/message_bubble_delegate.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

namespace {

// Both are in pixels: the gap to the timeline's edges, and the most the bar may take of its width.
constexpr int margin = 8;
constexpr int widest = 380;

QToolButton *barButton(const QString &icon, const QString &name, QWidget *parent) {
    auto *button = new QToolButton(parent);
    button->setIcon(Icons::icon(icon, Theme::darkInk));
    // The button shows only an icon, so its name has to reach screen readers and the tooltip
    // separately.
    button->setAccessibleName(name);
    button->setToolTip(name);
    button->setAutoRaise(true);
    return button;
}

} // namespace

ChatFindBar *ChatFindBar::attach(ChatScreen *chat) {
    auto *bar = new ChatFindBar(chat);
    // Not a QShortcut: the same keys search the list the chat may sit beside, and two
    // shortcuts of one key cancel each other. The keys are claimed while anything in the chat
    // has the focus, before any shortcut of the window sees them.
    chat->installEventFilter(bar);
    return bar;
}

// As a child of the timeline, the bar floats over the messages and is destroyed with it. The chat
// is also kept as a plain object, for eventFilter to compare.
ChatFindBar::ChatFindBar(ChatScreen *chat)
    : QWidget(chat->timeline())
    , m_chat(chat)
    , m_chatObject(chat)
    , m_field(new QLineEdit(this))
    , m_status(new QLabel(this))
    , m_older(barButton(QStringLiteral("keyboard_arrow_up"), tr("Anterior"), this))
    , m_newer(barButton(QStringLiteral("keyboard_arrow_down"), tr("Próxima"), this)) {
    setObjectName(QStringLiteral("chatFindBar"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#chatFindBar { background: white; border: 1px solid %1;"
                                 " border-radius: 10px; }"
                                 "QLineEdit { border: none; padding: 4px; }")
                      .arg(Theme::css(Theme::borderLavender)));
    m_field->setPlaceholderText(tr("Buscar na conversa"));
    m_field->setAccessibleName(tr("Buscar na conversa"));
    m_field->installEventFilter(this);
    m_status->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::css(Theme::mutedGrey)));
    QToolButton *closeButton = barButton(QStringLiteral("close"), tr("Fechar a busca"), this);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(m_field, 1);
    layout->addWidget(m_status);
    layout->addWidget(m_older);
    layout->addWidget(m_newer);
    layout->addWidget(closeButton);
    m_pause.setSingleShot(true);
    m_pause.setInterval(pause);
    connect(&m_pause, &QTimer::timeout, this, [this] { go(Step::Newest); });
    // textEdited fires for the user's typing only, so the clear in close and the setText in openAt
    // do not start a search. The old match is forgotten at once, and the search waits until typing
    // rests.
    connect(m_field, &QLineEdit::textEdited, this, [this] {
        m_current = 0;
        m_steps.start(); // a step on its way is for the text before
        m_searching = false;
        mark();
        m_status->clear();
        m_pause.start();
    });
    connect(m_older, &QToolButton::clicked, this, [this] { go(Step::Older); });
    connect(m_newer, &QToolButton::clicked, this, [this] { go(Step::Newer); });
    connect(closeButton, &QToolButton::clicked, this, &ChatFindBar::close);
    // The timeline is watched for its resizes, which no layout passes on to a floating child.
    chat->timeline()->installEventFilter(this);
    hide();
}

void ChatFindBar::open() {
    // Resizes may have come before the chat was ready for them, so the place is worked out again
    // on each opening.
    place();
    show();
    raise();
    m_field->setFocus(Qt::ShortcutFocusReason);
    // The text left in the field is selected, so typing replaces it while Enter searches for it
    // again.
    m_field->selectAll();
}

void ChatFindBar::close() {
    m_pause.stop();
    // Starting a step without searching only outdates the ticket of a search still waiting, which
    // then stops instead of scrolling a chat whose bar is closed.
    m_steps.start();
    m_searching = false;
    m_current = 0;
    m_field->clear();
    m_status->clear();
    // Comes after the field and m_current are emptied, so that the delegate is handed nothing to
    // highlight.
    mark();
    hide();
    if (m_chat)
        m_chat->timeline()->setFocus(Qt::OtherFocusReason);
}

// Compared as plain objects: the filter also hears the chat while it is being destroyed, when
// it is no longer a ChatScreen.
bool ChatFindBar::eventFilter(QObject *watched, QEvent *event) {
    // Qt first offers a key as ShortcutOverride; accepting that makes it come back as an ordinary
    // KeyPress instead of setting off a shortcut. Only the second one opens the bar. The type is
    // tested before the cast, which is valid for key events alone.
    if (watched == m_chatObject &&
        (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
        static_cast<QKeyEvent *>(event)->keyCombination() ==
            ShortcutTable::keys(ShortcutTable::Action::FindInChat)[0]) {
        if (event->type() == QEvent::KeyPress)
            open();
        event->accept();
        return true;
    }
    if (watched == parent() && event->type() == QEvent::Resize)
        place();
    if (watched == m_field &&
        (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Escape closes the bar before it reaches the window, where it would close the chat.
        if (event->type() == QEvent::ShortcutOverride && key->key() == Qt::Key_Escape) {
            // Claims Escape so that it arrives as the KeyPress handled below.
            event->accept();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            if (key->key() == Qt::Key_Escape) {
                close();
                return true;
            }
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // The pause is stopped because Enter searches now, and its end would start again
                // from the newest. The first Enter finds the newest match, later ones go older,
                // and Shift+Enter goes newer.
                m_pause.stop();
                go(key->modifiers() & Qt::ShiftModifier ? Step::Newer
                   : m_current == 0                     ? Step::Newest
                                                        : Step::Older);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ChatFindBar::place() {
    if (!m_chat)
        return;
    const QWidget *timeline = m_chat->timeline();
    // In a timeline 600 wide the bar takes 380 and starts at 212; in one 300 wide it takes 284 and
    // starts at 8.
    const int width = std::min(widest, timeline->width() - 2 * margin);
    setGeometry(timeline->width() - width - margin, margin, width, sizeHint().height());
}

QList<qint64> ChatFindBar::matches() const {
    QList<qint64> found;
    const QString text = m_field->text();
    // Blank text counts as no search rather than as one that every message matches.
    if (!m_chat || text.trimmed().isEmpty())
        return found;
    for (const ChatMessage &message : m_chat->model()->messages())
        if (!TextMatch::occurrences(message.body, text).isEmpty())
            found.append(message.id);
    return found;
}

// Finds the next match in the given direction and shows it. Nothing is done for blank text, but
// the ticket taken first still ends an earlier search.
QCoro::Task<> ChatFindBar::go(Step step) {
    QPointer<ChatFindBar> self(this);
    const quint64 ticket = m_steps.start();
    if (!m_chat || m_field->text().trimmed().isEmpty())
        co_return;
    // Gives the id to go to, or 0 for none. The binary searches need the ids in ascending order,
    // as the model must hold them. With matches 10, 20 and 30 and 20 on show, newer gives 30 and
    // older gives 10; with none on show, older gives 30.
    const auto target = [&]() -> qint64 {
        const QList<qint64> found = matches();
        if (step == Step::Newer) {
            const auto after = std::upper_bound(found.begin(), found.end(), m_current);
            return after == found.end() ? 0 : *after;
        }
        if (m_current == 0)
            return found.isEmpty() ? 0 : found.constLast();
        const auto before = std::lower_bound(found.begin(), found.end(), m_current);
        return before == found.begin() ? 0 : *(before - 1);
    };
    if (step == Step::Newest)
        m_current = 0;
    qint64 next = target();
    // Nothing older is held: the pages before it may hold it.
    while (next == 0 && step != Step::Newer && m_chat->hasMore()) {
        m_searching = true;
        m_status->setText(tr("procurando…"));
        const bool more = co_await TimelineSeek::olderPage(m_chat);
        // The bar may be gone, or another step may have begun during the wait; the newer one then
        // owns the status and m_current.
        if (!self || !m_steps.isCurrent(ticket))
            co_return;
        if (!more)
            break;
        next = target();
    }
    m_searching = false;
    // When an older or newer step finds nothing, m_current is left alone and the match on show
    // stays marked.
    if (next != 0 && m_chat) {
        m_current = next;
        TimelineSeek::showRow(m_chat, TimelineSeek::rowOf(m_chat, next));
    }
    tell(next, step);
    mark();
    emit settled();
}

// Where the match on show stands among those held, counted from the newest; or why there is
// none.
void ChatFindBar::tell(qint64 found, Step step) {
    // With matches 10, 20 and 30, showing 30 gives 3 - 2, "1 de 3", and showing 10 gives 3 - 0, "3
    // de 3". The total covers the messages held so far, so it can grow as older pages arrive.
    const QList<qint64> all = matches();
    if (all.isEmpty())
        m_status->setText(tr("Nenhuma"));
    else if (found == 0)
        m_status->setText(step == Step::Newer ? tr("Não há mais recentes")
                                              : tr("Não há mais antigas"));
    else
        m_status->setText(tr("%1 de %2").arg(all.size() - all.indexOf(m_current)).arg(all.size()));
}

// Opens the bar on a match already known, without searching or fetching pages.
void ChatFindBar::openAt(const QString &text, qint64 messageId) {
    m_pause.stop();
    m_steps.start();
    m_searching = false;
    open();
    m_field->setText(text);
    // The field is filled first because matches reads it. A message that is not held or does not
    // match leaves 0, and the next Enter starts from the newest.
    m_current = matches().contains(messageId) ? messageId : 0;
    tell(m_current, Step::Older);
    mark();
}

// Has to follow each change of the text or of m_current, since the delegate is told both values
// here and nowhere else in the bar.
void ChatFindBar::mark() {
    if (m_chat)
        m_chat->timeline()->bubbleDelegate()->setFound(m_field->text().trimmed(), m_current);
}
