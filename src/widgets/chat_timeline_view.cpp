/*
 * Keeps the chat timeline at a chosen distance from its newest end, hosts the audio players over
 * its rows and turns clicks, holds and keys into signals. The scroll bar counts from the top and
 * m_anchor from the bottom: a scroll by the agent stores a new anchor, and a change of range makes
 * keepAnchor() put the stored one back. Scrolling, resizing and range changes also start a
 * zero-delay timer, which brings the players in line with the rows in one pass. A press arms
 * m_held, and a drag, the hold timer or the release clears it, so one press ends as at most one of
 * long press or click.
 */
#include "chat_timeline_view.h"

#include "audio_player.h"
#include "chat_timeline_accessible.h"
#include "chat_timeline_model.h"
#include "message_bubble_delegate.h"
#include "theme.h"
#include "ui/icons.h"
#include "ui/spinner.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QSet>
#include <QToolButton>
#include <algorithm>

namespace {

// How long the left button must rest on a row before it counts as a long press.
constexpr int holdMs = 500;
constexpr int glideMs = 250;
constexpr int scrollDownDiameter = 40;
constexpr int overlayMargin = 12;

} // namespace

ChatTimelineView::ChatTimelineView(QWidget *parent)
    : QAbstractItemView(parent)
    , m_delegate(new MessageBubbleDelegate(this))
    , m_glide(new QPropertyAnimation(this, "offset", this))
    , m_scrollDown(new QToolButton(this))
    , m_olderSpinner(new Spinner(viewport())) {
    ChatTimelineAccessible::install();
    setItemDelegate(m_delegate);
    // A row whose measure changed is measured again alone, not the whole timeline as item
    // views do.
    disconnect(m_delegate, &QAbstractItemDelegate::sizeHintChanged, this, nullptr);
    connect(m_delegate, &QAbstractItemDelegate::sizeHintChanged, this,
            &ChatTimelineView::rowSizeChanged);
    // A zero interval fires when control returns to the event loop, so size changes reported in
    // one turn merge into one range. Rows 3 and 7 give 3 to 7, and the rows between them are
    // measured too.
    m_remeasureTimer.setSingleShot(true);
    m_remeasureTimer.setInterval(0);
    connect(&m_remeasureTimer, &QTimer::timeout, this, [this] {
        // The range is copied and cleared first, so a row reported while remeasure() runs opens a
        // new range instead of being wiped afterwards.
        const int first = m_changedFirst;
        const int last = m_changedLast;
        m_changedFirst = m_changedLast = -1;
        if (first >= 0)
            remeasure(first, last);
    });
    setVerticalScrollMode(ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(NoSelection);
    setEditTriggers(NoEditTriggers);
    setFrameShape(NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Mensagens"));
    setAccessibleDescription(
        tr("Setas para cima e para baixo percorrem as mensagens; Enter abre as opções de cópia"));
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("ChatTimelineView { background: %1; }")
                      .arg(Theme::pageBackground.name(QColor::HexRgb)));

    m_glide->setDuration(glideMs);
    m_glide->setEasingCurve(QEasingCurve::OutCubic);

    m_scrollDown->setObjectName(QStringLiteral("scrollDownButton"));
    m_scrollDown->setIcon(Icons::icon(QStringLiteral("keyboard_arrow_down"), Theme::primary));
    m_scrollDown->setIconSize(QSize(26, 26));
    m_scrollDown->setFixedSize(scrollDownDiameter, scrollDownDiameter);
    m_scrollDown->setCursor(Qt::PointingHandCursor);
    m_scrollDown->setAccessibleName(tr("Ir para a mensagem mais recente"));
    m_scrollDown->setToolTip(m_scrollDown->accessibleName());
    // Half the diameter as radius, 20 for 40 pixels, makes the square button a circle.
    m_scrollDown->setStyleSheet(QStringLiteral("QToolButton { background: white; border: 1px "
                                               "solid %1; border-radius: %2px; }")
                                    .arg(Theme::borderLavender.name(QColor::HexRgb))
                                    .arg(scrollDownDiameter / 2));
    m_scrollDown->hide();
    connect(m_scrollDown, &QToolButton::clicked, this, &ChatTimelineView::scrollDownClicked);

    m_olderSpinner->setDiameter(22);
    m_olderSpinner->hide();

    // updateGeometries() sets the range whenever the total height changes, and this connection
    // then restores the distance from the newest end.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &ChatTimelineView::keepAnchor);

    m_playerTimer.setSingleShot(true);
    m_playerTimer.setInterval(0);
    connect(&m_playerTimer, &QTimer::timeout, this, &ChatTimelineView::updatePlayers);

    m_hold.setSingleShot(true);
    m_hold.setInterval(holdMs);
    connect(&m_hold, &QTimer::timeout, this, [this] {
        // m_held is cleared before the signal goes out, so the release that follows a long press
        // finds nothing held and is not taken for a click. The persistent index turns invalid if
        // the row was removed during the hold.
        const QPersistentModelIndex held = m_held;
        m_held = QPersistentModelIndex();
        if (held.isValid())
            emit longPressed(held);
    });
}

int ChatTimelineView::offset() const {
    const QScrollBar *bar = verticalScrollBar();
    return bar->maximum() - bar->value();
}

void ChatTimelineView::setOffset(int offset) {
    QScrollBar *bar = verticalScrollBar();
    // With a maximum of 1000, an offset of 100 becomes bar value 900, and 1500 is cut to 1000. The
    // anchor is stored here as well because an unchanged bar value triggers no scrollContentsBy().
    m_anchor = std::clamp(offset, 0, bar->maximum());
    bar->setValue(bar->maximum() - m_anchor);
}

int ChatTimelineView::maxOffset() const {
    return verticalScrollBar()->maximum();
}

bool ChatTimelineView::hasScrollPosition() const {
    // Goes by rows, not by range: it is true even when all of them fit and maxOffset() is 0.
    return model() && model()->rowCount() > 0;
}

void ChatTimelineView::animateToNewest() {
    // Each frame goes through setOffset(), so the anchor follows the glide. The target is a
    // distance from the bottom, so 0 still means the newest row if messages arrive on the way. A
    // second call starts again from the offset reached so far.
    m_glide->stop();
    m_glide->setStartValue(offset());
    m_glide->setEndValue(0);
    m_glide->start();
}

void ChatTimelineView::setLoadingOlder(bool loading) {
    m_olderSpinner->setVisible(loading);
    placeOverlays();
}

bool ChatTimelineView::isLoadingOlder() const {
    // isHidden() reflects the last setLoadingOlder() call, whereas isVisible() would also be false
    // while the view itself is not on screen.
    return !m_olderSpinner->isHidden();
}

void ChatTimelineView::setScrollDownShown(bool shown) {
    m_scrollDown->setVisible(shown);
    placeOverlays();
}

QList<AudioMessagePlayer *> ChatTimelineView::players() const {
    // The order is that of the hash, not of the rows; entries whose player has been destroyed are
    // skipped.
    QList<AudioMessagePlayer *> list;
    for (const QPointer<AudioMessagePlayer> &player : m_players)
        if (player)
            list << player;
    return list;
}

// A range change means rows came or went or changed height: put the agent's distance from the
// newest end back, as far as the new content allows.
void ChatTimelineView::keepAnchor() {
    QScrollBar *bar = verticalScrollBar();
    // This is the old bar value read against the new maximum. If the range grows from 1000 to 1500
    // with the value at 900 and the anchor at 100, it reads 600; the bar then moves to 1400 and
    // the offset is 100 again.
    const int before = offset();
    // setValue() calls scrollContentsBy() at once, and the flag stops that from storing a
    // shortened distance as the anchor. An anchor of 800 thus survives a range that shrinks to 500
    // and returns when there is room again.
    m_restoring = true;
    bar->setValue(bar->maximum() - std::min(m_anchor, bar->maximum()));
    m_restoring = false;
    if (offset() != before)
        emit offsetChanged(offset());
    schedulePlayers();
}

void ChatTimelineView::scrollContentsBy(int dx, int dy) {
    QAbstractItemView::scrollContentsBy(dx, dy);
    if (!m_restoring) {
        m_anchor = offset();
        emit offsetChanged(m_anchor);
    }
    schedulePlayers();
}

void ChatTimelineView::resizeEvent(QResizeEvent *event) {
    QAbstractItemView::resizeEvent(event);
    // Text wraps at the width, so a new width means new row heights.
    if (viewport()->width() != m_layoutWidth)
        scheduleDelayedItemsLayout();
    placeOverlays();
    schedulePlayers();
}

void ChatTimelineView::placeOverlays() {
    // The button is a child of the view and uses its coordinates, so it must be raised above the
    // viewport. The spinner is a child of the viewport and is placed in that widget's coordinates.
    m_scrollDown->move(width() - scrollDownDiameter - overlayMargin,
                       height() - scrollDownDiameter - overlayMargin);
    m_scrollDown->raise();
    const QSize spinner = m_olderSpinner->sizeHint();
    m_olderSpinner->setGeometry((viewport()->width() - spinner.width()) / 2, 8, spinner.width(),
                                spinner.height());
}

void ChatTimelineView::schedulePlayers() {
    // Many calls in one turn lead to a single updatePlayers(), which runs after the layout or
    // scroll that asked for it has finished.
    if (!m_playerTimer.isActive())
        m_playerTimer.start();
}

// One player per audio attachment on screen, placed over the box its bubble keeps free. A
// player that is playing (or paused midway) stays while its row is within a screen of the
// viewport, so reading a little further does not cut a voice message off; beyond that it goes,
// and its playback with it.
void ChatTimelineView::updatePlayers() {
    using Kind = MessageBubbleDelegate::ShownAttachment::Kind;
    // Collects the players to keep; the loop at the end drops the rest, which is all of them when
    // there are no rows.
    QSet<std::pair<qint64, int>> kept;
    if (model() && model()->rowCount() > 0) {
        const int screen = viewport()->height();
        // The walk starts one screen above the viewport, or at the first row if nothing lies
        // there. With a 600-pixel viewport it considers rows whose bottom is at least -600 and
        // whose top is below 1200.
        QModelIndex index = indexAt(QPoint(1, -screen));
        if (!index.isValid())
            index = model()->index(0, 0);
        for (; index.isValid(); index = index.siblingAtRow(index.row() + 1)) {
            QStyleOptionViewItem option;
            initViewItemOption(&option);
            option.rect = visualRect(index);
            if (option.rect.top() >= 2 * screen)
                break;
            if (option.rect.bottom() < -screen)
                continue;
            const MessageBubbleDelegate::Shown shown = m_delegate->shown(index);
            if (std::none_of(shown.attachments.cbegin(), shown.attachments.cend(),
                             [](const auto &piece) { return piece.kind == Kind::Audio; }))
                continue;
            const QList<QRect> boxes = m_delegate->attachmentRects(option, index);
            const qint64 id = index.data(ChatTimelineModel::IdRole).toLongLong();
            const bool onScreen = option.rect.bottom() >= 0 && option.rect.top() < screen;
            for (int piece = 0; piece < int(shown.attachments.size()); ++piece) {
                if (shown.attachments.at(piece).kind != Kind::Audio)
                    continue;
                // Keyed by message id rather than row, so a player stays with its message when
                // older rows are inserted above it.
                const std::pair key(id, piece);
                // value() adds no entry for a missing key, unlike the [] below. Off screen, an
                // existing player that is not stopped is kept, but no new one is created.
                const QPointer<AudioMessagePlayer> existing = m_players.value(key);
                if (!onScreen &&
                    !(existing && existing->state() != AudioMessagePlayer::State::Stopped))
                    continue;
                kept.insert(key);
                QPointer<AudioMessagePlayer> &player = m_players[key];
                if (!player) {
                    player = new AudioMessagePlayer(QUrl(shown.attachments.at(piece).url),
                                                    shown.textColor, viewport());
                    // The lambda keeps its own guarded pointer because `player` refers to a hash
                    // entry, which can move or be erased later.
                    connect(player, &AudioMessagePlayer::stateChanged, this,
                            [this, started = QPointer(player)](AudioMessagePlayer::State state) {
                                if (state == AudioMessagePlayer::State::Playing)
                                    pauseAllBut(started);
                            });
                    player->show();
                }
                // Relies on attachmentRects() giving one box per shown attachment, in the same
                // order. Set on each pass, since scrolling and layout move the row.
                player->setGeometry(boxes.at(piece));
            }
        }
    }
    for (auto it = m_players.begin(); it != m_players.end();) {
        if (!kept.contains(it.key())) {
            if (it.value())
                it.value()->deleteLater();
            // The entry goes at once, so players() stops listing it, while the widget itself is
            // deleted later from the event loop.
            it = m_players.erase(it);
        } else {
            ++it;
        }
    }
    // Players created above are newer children of the viewport and would otherwise cover the
    // spinner.
    m_olderSpinner->raise();
}

// One voice at a time: a message that starts playing pauses any other.
void ChatTimelineView::pauseAllBut(const AudioMessagePlayer *playing) {
    for (const QPointer<AudioMessagePlayer> &player : std::as_const(m_players)) {
        if (player && player != playing && player->state() == AudioMessagePlayer::State::Playing)
            player->pause();
    }
}

void ChatTimelineView::mousePressEvent(QMouseEvent *event) {
    m_delegate->setFocusRingVisible(false);
    QAbstractItemView::mousePressEvent(event);
    // Any press ends an earlier hold before the early returns below, so a right click during a
    // left hold cannot produce a second long press from the timer.
    m_hold.stop();
    m_held = QPersistentModelIndex();
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid())
        return;
    if (event->button() == Qt::RightButton) {
        emit longPressed(index);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    m_held = index;
    m_pressPos = event->position().toPoint();
    m_hold.start();
}

void ChatTimelineView::mouseMoveEvent(QMouseEvent *event) {
    QAbstractItemView::mouseMoveEvent(event);
    // Sideways and vertical movement add up: with a drag distance of 10, moving 6 across and 4
    // down already ends the hold.
    if (m_held.isValid() && (event->position().toPoint() - m_pressPos).manhattanLength() >=
                                QApplication::startDragDistance()) {
        m_hold.stop();
        m_held = QPersistentModelIndex();
    }
}

void ChatTimelineView::mouseReleaseEvent(QMouseEvent *event) {
    QAbstractItemView::mouseReleaseEvent(event);
    // Still held means neither a long press nor a drag: a click.
    const QPersistentModelIndex clicked = m_held;
    m_hold.stop();
    m_held = QPersistentModelIndex();
    if (event->button() != Qt::LeftButton || !clicked.isValid())
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // The rectangle is taken at release, because the pressed row may have moved since, for
    // instance when a message arrived.
    option.rect = visualRect(clicked);
    const int piece = m_delegate->attachmentAt(option, clicked, event->position().toPoint());
    if (piece < 0) {
        // A send that failed answers a click with what can be done about it.
        const ChatMessage message =
            clicked.data(ChatTimelineModel::MessageRole).value<ChatMessage>();
        if (!message.echoId.isEmpty() && message.deliveryStatus == QLatin1String("failed"))
            emit longPressed(clicked);
        return;
    }
    using Kind = MessageBubbleDelegate::ShownAttachment::Kind;
    const MessageBubbleDelegate::ShownAttachment shown =
        m_delegate->shown(clicked).attachments.at(piece);
    // Audio is left to the player lying over its box, and an attachment without a URL gives no
    // signal.
    if (shown.kind != Kind::Audio && !shown.url.isEmpty())
        emit attachmentClicked(clicked, piece);
}

void ChatTimelineView::contextMenuEvent(QContextMenuEvent *event) {
    event->accept();
    // A right click was answered when it was pressed; the context-menu key asks for the row the
    // keys have reached, or else the one in the middle of the view.
    if (event->reason() == QContextMenuEvent::Mouse)
        return;
    QModelIndex index = currentIndex();
    if (!index.isValid())
        index = indexAt(viewport()->rect().center());
    if (index.isValid())
        emit longPressed(index);
}

void ChatTimelineView::keyPressEvent(QKeyEvent *event) {
    m_delegate->setFocusRingVisible(true);
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QAbstractItemView::keyPressEvent(event);
        return;
    }
    // Enter is consumed even without a current row and does not reach the base class's own
    // handling.
    event->accept();
    if (currentIndex().isValid())
        emit longPressed(currentIndex());
}

// The keys start from what the agent reads: the newest row on screen, not the oldest loaded
// (nor a row scrolled far away since).
QModelIndex ChatTimelineView::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
    const QModelIndex current = currentIndex();
    // With no current row, or one off screen, the key just lands on the newest visible row,
    // whichever movement was asked for. Either visualRect() or indexAt() runs here and refreshes a
    // stale layout, which the m_rows lookups below depend on.
    if (!current.isValid() || !viewport()->rect().intersects(visualRect(current))) {
        const QModelIndex newestShown = indexAt(QPoint(1, viewport()->height() - 1));
        if (newestShown.isValid())
            return newestShown;
    }
    const int rows = model() ? model()->rowCount(rootIndex()) : 0;
    if (rows == 0)
        return {};
    int row = current.isValid() ? current.row() : rows - 1;
    const int page = viewport()->height();
    switch (action) {
    case MoveUp:
    case MovePrevious:
        --row;
        break;
    case MoveDown:
    case MoveNext:
        ++row;
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = rows - 1;
        break;
    case MovePageUp:
        // Goes to the row one viewport height above this row's top: from 1000 with a page of 600,
        // the row at pixel 400. A target above the content is cut to pixel 0.
        row = std::max(0, m_rows.rowAt(std::max(0, m_rows.top(row) - page)));
        break;
    case MovePageDown: {
        // A negative result means no row lies that far down, so the last one is taken.
        const int below = m_rows.rowAt(m_rows.top(row) + page);
        row = below < 0 ? rows - 1 : below;
        break;
    }
    default:
        break;
    }
    // The clamp keeps Up on the first row and Down on the last row where they are.
    return model()->index(std::clamp(row, 0, rows - 1), 0, rootIndex());
}
