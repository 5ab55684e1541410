/*
 * Turns a chat message into a measured and painted row of a list view. Sizing, hit testing and
 * painting share one path: messageOf finds the message, shownOf settles what the row shows, layout
 * places the parts relative to the bubble's corner, and placeBubble sets the bubble in the row.
 * Two caches keyed by message id, one of row heights and one of laid-out texts, hold for a single
 * width and text scale, so sizeHint, paint and the hit tests call checkWidth before they read
 * either. Estimated heights are made exact by refine on a zero-interval timer or by paint,
 * whichever comes first.
 */
#include "message_bubble_delegate.h"

#include "bubble_shape.h"
#include "chat_timeline_model.h"
#include "message_picture_cache.h"
#include "theme.h"
#include "ui/icons.h"
#include "ui/text_clamp.h"

#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cmath>

namespace {

// A share of the whole window's width, not of the row's; maxBubbleWidth also keeps the bubble
// inside the row.
constexpr qreal MaxBubbleShare = 0.76;
// The player widget keeps its own fixed width.
constexpr int AudioPlayerWidth = 210;
// Blocks are inserted at QCache's default cost of 1, so this is a number of texts; past it the
// least recently used ones are dropped and laid out again when needed.
constexpr int TextCacheSize = 300;
// Rows at the newest end measured exactly from the start: more than a screenful.
constexpr int ExactTail = 100;
// The longest idle step of exact measuring, in milliseconds.
constexpr int RefineBudgetMs = 8;

// Lines a text takes at a width, guessed from its paragraphs' lengths.
int estimatedLines(const QString &text, qreal averageChar, int width) {
    // Both values are held at 1 or more, so a tiny width or glyph cannot lead to a division by
    // zero. At width 300 and an average glyph of 7, a line holds about 42.9 characters.
    const qreal perLine = qMax(1.0, width / qMax(1.0, averageChar));
    int lines = 0;
    // A blank paragraph still takes a line: with 42.9 characters to a line, paragraphs of 100, 0
    // and 10 characters give 3 + 1 + 1 = 5 lines.
    for (const QStringView paragraph : QStringView(text).split(u'\n'))
        lines += qMax(1, int(std::ceil(paragraph.size() / perLine)));
    return lines;
}

// The row's message, read in place from a timeline model: sizing runs over every row at each
// relayout of a long timeline, and a copy out of a QVariant per row made that the cost of a
// scroll step. Other models hand a copy, kept in `copy`.
const ChatMessage &messageOf(const QModelIndex &index, ChatMessage &copy) {
    // The result refers either into the model or to the caller's `copy`, so it is good only while
    // the model's rows stay as they are and `copy` is alive.
    if (const auto *timeline = qobject_cast<const ChatTimelineModel *>(index.model()))
        return timeline->at(index.row());
    copy = index.data(ChatTimelineModel::MessageRole).value<ChatMessage>();
    return copy;
}

// Another agent's or a bot's name, which the bubble shows above its content.
QString writerOf(const QModelIndex &index, const ChatMessage &message) {
    if (const auto *timeline = qobject_cast<const ChatTimelineModel *>(index.model()))
        return timeline->writerName(message);
    return index.data(ChatTimelineModel::WriterRole).toString();
}

// A row's height depends on these; an id shown again with other content is measured again.
size_t signature(const ChatMessage &message, const QString &writer) {
    // The time and the tick are left out because their line has the same height whatever it shows.
    // A picture's arrival or failure is not covered either, which is why pictureSettled drops the
    // cached height itself.
    size_t seed = qHashMulti(0, message.body, message.messageType, message.isPrivate, writer);
    for (const Attachment &attachment : message.attachments)
        seed = qHashMulti(seed, attachment.fileKind, attachment.url, attachment.fileName,
                          attachment.pictureSize.width(), attachment.pictureSize.height());
    return seed;
}

// What a row's measure was taken for. A timeline model numbers each change of a row, which
// makes telling a cached height current one lookup at any length of message; other models
// have their content hashed.
size_t signatureOf(const QModelIndex &index, const ChatMessage &message) {
    // This number goes only into m_heights. The text cache is checked against signature(), the
    // content hash, with either kind of model.
    if (const auto *timeline = qobject_cast<const ChatTimelineModel *>(index.model()))
        return size_t(timeline->revision(index.row()));
    return signature(message, writerOf(index, message));
}

} // namespace

MessageBubbleDelegate::MessageBubbleDelegate(QAbstractItemView *view)
    : QStyledItemDelegate(view)
    , m_view(view)
    , m_pictures(new MessagePictureCache(this))
    , m_texts(TextCacheSize)
    , m_refiner(new QTimer(this)) {
    // Single shot with no delay: each step runs once the event loop gets to it, and refine starts
    // the timer again while rows remain, so input and painting get their turn in between.
    m_refiner->setSingleShot(true);
    m_refiner->setInterval(0);
    connect(m_refiner, &QTimer::timeout, this, &MessageBubbleDelegate::refine);
    updateMetrics();
    connect(m_pictures, &MessagePictureCache::pictureArrived, this,
            [this](const QString &url) { pictureSettled(url, false); });
    connect(m_pictures, &MessagePictureCache::pictureFailed, this,
            [this](const QString &url) { pictureSettled(url, true); });
    // The order matters: new metrics first, then the caches measured with the old ones are
    // emptied, and only then the relayout. Signatures do not include the text scale, so sizeHint
    // would otherwise hand back the old heights.
    connect(Theme::instance(), &Theme::textScaleChanged, this, [this] {
        updateMetrics();
        forgetLayouts();
        m_pictures->clearDrawn();
        // Row heights follow the fonts; the view asks for every size hint again.
        m_view->doItemsLayout();
        m_view->viewport()->update();
    });
}

MessageBubbleDelegate::~MessageBubbleDelegate() = default;

// Recomputes the sizes and fonts for the current text scale. Fonts and paddings are set before the
// heights derived from them, such as chipHeight, so keep that order when adding a metric.
void MessageBubbleDelegate::updateMetrics() {
    const qreal s = Theme::textScale();
    // Rounds to whole pixels and keeps at least one, so that small gaps survive a small scale: 3
    // at a scale of 1.25 is 3.75 and becomes 4.
    const auto px = [s](qreal size) { return qMax(1, qRound(size * s)); };
    Metrics &m = m_metrics;
    m.rowPadV = px(3);
    m.rowPadH = px(12);
    m.padH = px(12);
    m.padV = px(8);
    m.pieceGap = px(6);
    m.metaTop = 3;
    m.metaGap = 4;
    m.radius = px(CornerRadius);
    m.smallRadius = px(WriterCornerRadius);
    m.pictureWidth = px(240);
    m.pictureHeight = px(320);
    m.pictureMinSide = px(48);
    m.progressHeight = px(3);
    m.pictureRadius = px(10);
    m.audioWidth = AudioPlayerWidth;
    // The width is fixed, but the height grows with the scale and does not go below 44: at a scale
    // of 0.8 it stays 44 instead of 35.
    m.audioHeight = qMax(44, px(44));
    m.chipPadH = px(10);
    m.chipPadV = px(6);
    m.chipRadius = px(8);
    m.pillPadH = px(12);
    m.pillPadV = px(4);
    m.pillMargin = px(6);

    m.time = Theme::font(FontRole::Body);
    m.time.setPixelSize(px(10));
    m.chip = Theme::font(FontRole::Body);
    m.chip.setPixelSize(px(13));
    m.chip.setWeight(QFont::DemiBold);
    m.pill = WhatsAppTextLayout::fontOfPixels(11.5 * s, Theme::font(FontRole::Body));
    m.writer = Theme::font(FontRole::Body);
    m.writer.setPixelSize(px(12));
    m.writer.setWeight(QFont::DemiBold);
    m.writerHeight = QFontMetrics(m.writer).height();
    m.writerGap = px(2);
    m.timeHeight = qMax(QFontMetrics(m.time).height(), px(14));
    m.chipHeight = QFontMetrics(m.chip).height() + 2 * m.chipPadV;
    // The text's line height and average glyph serve only the estimates; exact sizes come from
    // laying the text out.
    const QFontMetricsF text(WhatsAppTextLayout::fontOfPixels(WhatsAppTextLayout::BaseSize * s));
    m.textLine = WhatsAppTextLayout::BaseSize * s * WhatsAppTextLayout::LineHeight;
    m.textChar = text.averageCharWidth();
    const QFontMetricsF pill(m.pill);
    m.pillLine = pill.lineSpacing();
    m.pillChar = pill.averageCharWidth();
}

// Neither cache stores the width or scale it was measured at, so both have to be emptied whenever
// one of these changes.
void MessageBubbleDelegate::forgetLayouts() const {
    m_heights.clear();
    m_texts.clear();
}

MessageBubbleDelegate::Shown MessageBubbleDelegate::shown(const QModelIndex &index) const {
    ChatMessage copy;
    return shownOf(index, messageOf(index, copy), true);
}

// Adds to the message's own content what only this delegate knows: running downloads and the state
// of each picture. Measuring passes false for `loadPictures`, while painting and hit testing pass
// true.
MessageBubbleDelegate::Shown MessageBubbleDelegate::shownOf(const QModelIndex &index,
                                                            const ChatMessage &message,
                                                            bool loadPictures) const {
    Shown result = shown(message, writerOf(index, message));
    for (ShownAttachment &piece : result.attachments) {
        if (piece.kind == ShownAttachment::Kind::Chip)
            piece.progress = m_downloads.value(piece.url, -1);
        if (piece.kind != ShownAttachment::Kind::Picture)
            continue;
        // Measuring every row must not load every picture of the conversation.
        const MessagePictureCache::State state =
            loadPictures ? m_pictures->state(piece.url) : m_pictures->knownState(piece.url);
        // A picture that cannot be loaded leaves its place to a chip.
        if (state == MessagePictureCache::State::Failed) {
            // From here on the piece is sized, painted and reported as a chip, so it also needs
            // the download progress that the chip branch above has already passed by.
            piece.kind = ShownAttachment::Kind::Chip;
            piece.label = tr("Imagem");
            piece.progress = m_downloads.value(piece.url, -1);
        }
        piece.ready = state == MessagePictureCache::State::Ready;
        // A size carried by the message wins; the loaded file's size only fills the gap, replacing
        // the 4:3 placeholder once the picture is there.
        if (piece.natural.isEmpty() && piece.ready)
            piece.natural = m_pictures->sourceSize(piece.url);
    }
    return result;
}

// The smaller of the window's share and the room between the row's side paddings. With a window of
// 1000 and a row of 600 with paddings of 12, that is min(760, 576) = 576.
int MessageBubbleDelegate::maxBubbleWidth(int rowWidth) const {
    const int window = m_view->window()->width();
    return qMax(1, qMin(qRound(window * MaxBubbleShare), rowWidth - 2 * m_metrics.rowPadH));
}

void MessageBubbleDelegate::checkWidth(int rowWidth) const {
    const int maxBubble = maxBubbleWidth(rowWidth);
    // The bubble's limit is compared as well because it follows the window, which can be resized
    // while the row keeps its width. In a row of 600, a window going from 700 to 760 moves the
    // limit from 532 to 576 and wraps the text anew.
    if (rowWidth == m_width && maxBubble == m_maxBubble)
        return;
    m_width = rowWidth;
    m_maxBubble = maxBubble;
    forgetLayouts();
}

// The box of one attachment inside a bubble whose content may be `maxWidth` wide. paintAttachment
// draws into exactly this box, so a change here changes the picture size it asks for.
QSize MessageBubbleDelegate::attachmentSize(const ShownAttachment &piece, int maxWidth) const {
    const Metrics &m = m_metrics;
    switch (piece.kind) {
    case ShownAttachment::Kind::Picture: {
        const int width = qMin(m.pictureWidth, maxWidth);
        // Until its size is known a picture holds a 4:3 place; then it keeps its own
        // proportions, shrunk to fit the box and never blown up past its own size.
        if (piece.natural.isEmpty())
            return {width, width * 3 / 4};
        const QSize bound(width, m.pictureHeight);
        QSize size = piece.natural;
        // Only a picture too large for the box is scaled. At scale 1, where the box is 240 by 320,
        // one of 1200 by 600 becomes 240 by 120, while one of 100 by 100 stays as it is.
        if (size.width() > bound.width() || size.height() > bound.height())
            size = size.scaled(bound, Qt::KeepAspectRatio);
        // Keeps very flat or narrow pictures large enough to see and hit: 1000 by 20 would shrink
        // to a height of 4 and is given 48. The minimum is capped by the width so that qBound's
        // lower limit does not pass its upper one.
        const int minSide = qMin(m.pictureMinSide, width);
        return {qBound(minSide, size.width(), width),
                qBound(minSide, size.height(), bound.height())};
    }
    case ShownAttachment::Kind::Audio:
        return {qMin(m.audioWidth, maxWidth), m.audioHeight};
    case ShownAttachment::Kind::Chip:
        break;
    }
    // A label wider than the bubble is cut to `maxWidth` here and elided when painted.
    const int label = QFontMetrics(m.chip).horizontalAdvance(piece.label);
    return {qMin(maxWidth, label + 2 * m.chipPadH), m.chipHeight};
}

// Returns the laid-out text of a message, from the cache when its content is unchanged. The cache
// owns the block: a later insert may evict it, so use the pointer at once and do not store it.
MessageBubbleDelegate::TextBlock *MessageBubbleDelegate::textBlock(const ChatMessage &message,
                                                                   const QColor &color,
                                                                   int maxWidth,
                                                                   size_t signature) const {
    TextBlock *block = m_texts.object(message.id);
    if (block && block->signature == signature)
        return block;
    block = new TextBlock;
    block->signature = signature;
    const WhatsAppTextLayout::Styled styled =
        WhatsAppTextLayout::style(message.body, color, Theme::textScale());
    block->size = WhatsAppTextLayout::layOut(block->layout, styled, maxWidth);
    // Inserting under an id already present deletes the outdated block, so a message has one block
    // at most.
    m_texts.insert(message.id, block);
    return block;
}

// Text measured and not kept is laid out again when painted: the idle pass that measures every
// row of a long history would otherwise keep the layout of each one.
QSizeF MessageBubbleDelegate::textSize(const ChatMessage &message, const QColor &color,
                                       int maxWidth, size_t signature, bool keep) const {
    if (keep)
        return textBlock(message, color, maxWidth, signature)->size;
    // A block kept from painting spares the layout even when the caller does not want the text
    // kept.
    if (const TextBlock *block = m_texts.object(message.id); block && block->signature == signature)
        return block->size;
    QTextLayout layout;
    return WhatsAppTextLayout::layOut(
        layout, WhatsAppTextLayout::style(message.body, color, Theme::textScale()), maxWidth);
}

// Stacks writer, attachments, text and the time line from the top, with `y` as the next free
// position and `width` as the widest part so far. With a scale of 1, a text 40 high and a time
// line of 14, the bubble is 8 + 40 + 3 + 14 + 8 = 73 high. An estimate is meant for its height
// only: its widths are mostly the full room, not measured ones.
MessageBubbleDelegate::Layout MessageBubbleDelegate::layout(const ChatMessage &message,
                                                            const Shown &shown, int rowWidth,
                                                            bool estimate, bool keepText) const {
    const Metrics &m = m_metrics;
    const int maxBubble = maxBubbleWidth(rowWidth);
    Layout l;
    if (shown.activity) {
        // The huge height leaves the wrapped text unbounded downwards. The flags match those paint
        // uses, so the lines break the same way in the pill measured here.
        const int room = maxBubble - 2 * m.pillPadH;
        const QRect text =
            estimate
                ? QRect(0, 0, room,
                        qCeil(estimatedLines(shown.text, m.pillChar, room) * m.pillLine))
                : QFontMetrics(m.pill).boundingRect(QRect(0, 0, room, 1 << 20),
                                                    Qt::TextWordWrap | Qt::AlignCenter, shown.text);
        l.pill = QRect(0, 0, text.width() + 2 * m.pillPadH, text.height() + 2 * m.pillPadV);
        l.bubble = l.pill.size();
        return l;
    }

    const int maxInner = qMax(1, maxBubble - 2 * m.padH);
    int y = m.padV;
    int width = 0;
    if (!shown.writer.isEmpty()) {
        // The spare pixel keeps a name that just fits from being elided in paint.
        const int writerWidth =
            estimate ? maxInner
                     : qMin(maxInner, QFontMetrics(m.writer).horizontalAdvance(shown.writer) + 1);
        l.writer = QRect(m.padH, y, writerWidth, m.writerHeight);
        y += m.writerHeight + m.writerGap;
        width = writerWidth;
    }
    for (const ShownAttachment &piece : shown.attachments) {
        // A chip's height does not depend on its label, whose width an estimate skips: shaping
        // every file name of a long history was most of the cost of opening it.
        const QSize size = estimate && piece.kind == ShownAttachment::Kind::Chip
                               ? QSize(maxInner, m.chipHeight)
                               : attachmentSize(piece, maxInner);
        l.pieces.append(QRect(QPoint(m.padH, y), size));
        y += size.height() + m.pieceGap;
        width = qMax(width, size.width());
    }
    if (!shown.text.isEmpty()) {
        // The size is rounded to whole pixels, and the extra pixel of width makes up for a
        // fraction rounded down. The result is still held to `maxInner` below.
        const QSize size =
            estimate ? QSize(maxInner,
                             qCeil(estimatedLines(shown.text, m.textChar, maxInner) * m.textLine))
                     : textSize(message, shown.textColor, maxInner,
                                signature(message, shown.writer), keepText)
                               .toSize() +
                           QSize(1, 0);
        l.text = QRect(QPoint(m.padH, y), QSize(qMin(size.width(), maxInner), size.height()));
        y += size.height();
        width = qMax(width, l.text.width());
    } else if (!l.pieces.isEmpty()) {
        // Each attachment leaves a gap for what follows it; with no text after the last one, that
        // gap is taken back.
        y -= m.pieceGap;
    }
    y += m.metaTop;
    // An estimate skips measuring the time because its width has no effect on the height.
    int metaWidth = estimate ? 0 : QFontMetrics(m.time).horizontalAdvance(shown.time);
    if (!shown.tickIcon.isEmpty())
        metaWidth += m.metaGap + qRound(shown.tickSize * Theme::textScale());
    l.meta = QRect(m.padH, y, metaWidth, m.timeHeight);
    y += m.timeHeight + m.padV;
    width = qMax(width, metaWidth);
    l.bubble = QSize(width + 2 * m.padH, y);
    return l;
}

// Sets the bubble against its side of the row, below the padding that rowHeight counts above and
// below it; the two must use the same padding.
QRect MessageBubbleDelegate::placeBubble(const QRect &row, const Shown &shown,
                                         const Layout &layout) const {
    const Metrics &m = m_metrics;
    const int top = row.top() + (shown.activity ? m.pillMargin : m.rowPadV);
    int left = row.left() + m.rowPadH;
    // QRect::right() is the last pixel inside the row, hence the + 1 on the right side. In a row
    // of 600 starting at 0, a bubble of 200 with padding 12 starts at 599 - 12 - 200 + 1 = 388 and
    // leaves 12 pixels free.
    if (shown.side == Side::Centre)
        left = row.left() + (row.width() - layout.bubble.width()) / 2;
    else if (shown.side == Side::Right)
        left = row.right() - m.rowPadH - layout.bubble.width() + 1;
    return QRect(QPoint(left, top), layout.bubble);
}

QSize MessageBubbleDelegate::sizeHint(const QStyleOptionViewItem &,
                                      const QModelIndex &index) const {
    // The text wraps at the view's width, so the height is known only for that width.
    const int width = m_view->viewport()->width();
    checkWidth(width);
    ChatMessage copy;
    const ChatMessage &message = messageOf(index, copy);
    const size_t sig = signatureOf(index, message);
    const qint64 key = message.id;
    auto found = m_heights.constFind(key);
    // A changed message is measured afresh and its entry replaced; away from the newest end it
    // starts again from an estimate.
    if (found == m_heights.cend() || found->signature != sig) {
        const Shown s = shownOf(index, message, false);
        // With 1000 rows, rows 900 to 999 are exact at once; a conversation of up to 100 rows has
        // no estimates.
        const bool exact = index.row() >= index.model()->rowCount() - ExactTail;
        found =
            m_heights.insert(key, {rowHeight(s, layout(message, s, width, !exact)), sig, exact});
        if (!exact)
            scheduleRefine(index.row());
    }
    return {width, found->height};
}

int MessageBubbleDelegate::rowHeight(const Shown &shown, const Layout &layout) const {
    const int pad = shown.activity ? m_metrics.pillMargin : m_metrics.rowPadV;
    return layout.bubble.height() + 2 * pad;
}

bool MessageBubbleDelegate::isRefining() const {
    return m_refiner->isActive();
}

void MessageBubbleDelegate::scheduleRefine(int row) const {
    // Raised, not overwritten: a newer row estimated while the pass is already further up makes it
    // begin again from that row, and rows already exact are skipped cheaply.
    m_refineFrom = qMax(m_refineFrom, row);
    if (!m_refiner->isActive())
        m_refiner->start();
}

// One idle step: exact heights for estimated rows, newest first; the view hears of the newest
// and the oldest row whose height changed and measures that band again. It stays anchored at
// the newest end, so what the agent reads holds.
void MessageBubbleDelegate::refine() {
    const QAbstractItemModel *model = m_view->model();
    if (!model)
        return;
    QElapsedTimer clock;
    clock.start();
    // The rows whose height changed lie between these two; a view measures that band again.
    int newestChanged = -1;
    int oldestChanged = -1;
    // Rows may have been removed since the last step, so the start is held to the model's last
    // row.
    int row = qMin(m_refineFrom, model->rowCount() - 1);
    // The clock is read between rows, so one very long message can take a step past its budget.
    for (; row >= 0 && clock.elapsed() < RefineBudgetMs; --row) {
        const QModelIndex index = model->index(row, 0);
        ChatMessage copy;
        const ChatMessage &message = messageOf(index, copy);
        const auto found = m_heights.find(message.id);
        // A row without an entry has not been sized yet or was dropped from the cache; sizeHint
        // will measure it and schedule it if needed.
        if (found == m_heights.end() || found->exact)
            continue;
        const Shown s = shownOf(index, message, false);
        // Measured at m_width, the width the cached heights stand for, and without keeping the
        // text.
        const int height = rowHeight(s, layout(message, s, m_width, false, false));
        if (height != found->height) {
            // Rows are visited from high to low, so the maximum keeps the first one changed while
            // oldestChanged moves on to the latest.
            newestChanged = qMax(newestChanged, row);
            oldestChanged = row;
        }
        *found = {height, signatureOf(index, message), true};
    }
    // Stored before the signals below: a view that asks for sizes in response may raise it through
    // scheduleRefine, and storing it afterwards would lose that. It is -1 once the first row is
    // done.
    m_refineFrom = row;
    if (oldestChanged >= 0) {
        emit sizeHintChanged(model->index(oldestChanged, 0));
        if (newestChanged != oldestChanged)
            emit sizeHintChanged(model->index(newestChanged, 0));
    }
    if (row >= 0)
        m_refiner->start();
}

// Goes through the same steps as paint, so the rectangle matches what is drawn. The text wraps at
// the viewport's width; `option.rect` only gives the position.
QRect MessageBubbleDelegate::bubbleRect(const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const {
    const int width = m_view->viewport()->width();
    checkWidth(width);
    ChatMessage copy;
    const ChatMessage &message = messageOf(index, copy);
    const Shown s = shownOf(index, message, true);
    return placeBubble(option.rect, s, layout(message, s, width));
}

QList<QRect> MessageBubbleDelegate::attachmentRects(const QStyleOptionViewItem &option,
                                                    const QModelIndex &index) const {
    const int width = m_view->viewport()->width();
    checkWidth(width);
    ChatMessage copy;
    const ChatMessage &message = messageOf(index, copy);
    const Shown s = shownOf(index, message, true);
    const Layout l = layout(message, s, width);
    // The pieces are relative to the bubble, so they move by its corner into the coordinates of
    // `option.rect`.
    const QPoint corner = placeBubble(option.rect, s, l).topLeft();
    QList<QRect> rects;
    for (const QRect &piece : l.pieces)
        rects.append(piece.translated(corner));
    return rects;
}

int MessageBubbleDelegate::attachmentAt(const QStyleOptionViewItem &option,
                                        const QModelIndex &index, const QPoint &point) const {
    const QList<QRect> rects = attachmentRects(option, index);
    for (qsizetype i = 0; i < rects.size(); ++i)
        if (rects.at(i).contains(point))
            return int(i);
    return -1;
}

bool MessageBubbleDelegate::pictureFailed(const QString &url) const {
    return m_pictures->knownState(url) == MessagePictureCache::State::Failed;
}

// Progress above 1 is held at 1, and a negative one ends the display. A repaint is enough because
// a chip's size does not depend on its progress.
void MessageBubbleDelegate::setDownloadProgress(const QString &url, qreal progress) {
    if (progress < 0)
        m_downloads.remove(url);
    else
        m_downloads.insert(url, qMin<qreal>(progress, 1));
    m_view->viewport()->update();
}

void MessageBubbleDelegate::pictureSettled(const QString &url, bool failed) {
    const QAbstractItemModel *model = m_view->model();
    if (!model)
        return;
    // Only rows whose box changes are measured again: a failed picture gives way to a lower
    // chip, an arrived one of unknown size takes its own proportions.
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        ChatMessage copy;
        const ChatMessage &message = messageOf(index, copy);
        for (const Attachment &attachment : message.attachments) {
            if (attachment.url == url && attachment.isImage() &&
                (failed || attachment.pictureSize.isEmpty())) {
                // Dropped before the signal, since the signature has not changed and sizeHint
                // would find the old height still current. The loop goes on to later rows because
                // several messages may show the same address.
                m_heights.remove(message.id);
                emit sizeHintChanged(index);
                break;
            }
        }
    }
    // Repaints even when no height changed: a picture of known size only replaces its placeholder.
    m_view->viewport()->update();
}

void MessageBubbleDelegate::setFocusRingVisible(bool visible) {
    if (visible == m_focusRing)
        return;
    m_focusRing = visible;
    m_view->viewport()->update();
}

// Rendered for the view's pixel ratio, so icons stay sharp on high-density screens.
QPixmap MessageBubbleDelegate::icon(const QString &name, const QColor &color, int size) const {
    return Icons::cachedPixmap(name, color, size, m_view->devicePixelRatioF());
}

void MessageBubbleDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const {
    const Metrics &m = m_metrics;
    const int width = m_view->viewport()->width();
    checkWidth(width);
    ChatMessage copy;
    const ChatMessage &message = messageOf(index, copy);
    const Shown s = shownOf(index, message, true);
    const Layout l = layout(message, s, width);
    const QRect bubble = placeBubble(option.rect, s, l);
    const auto found = m_heights.find(message.id);
    if (found != m_heights.end() && !found->exact) {
        // A row on screen gets its exact height now rather than at its turn.
        const int height = rowHeight(s, l);
        // The exact height is stored before the signal, so a view that asks again gets it. The
        // cast is needed because paint is const and the signal is not.
        const bool moved = height != found->height;
        *found = {height, signatureOf(index, message), true};
        if (moved)
            emit const_cast<MessageBubbleDelegate *>(this)->sizeHintChanged(index);
    }

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Keyboard users see which row Enter acts on.
    if (m_focusRing && (option.state & QStyle::State_HasFocus)) {
        painter->setPen(QPen(Theme::primary, 2));
        painter->setBrush(Qt::NoBrush);
        // The ring lies 2 pixels outside the bubble, so its radius is 2 larger to keep the corners
        // parallel.
        const qreal radius = qMin(bubble.height() / 2.0, qreal(m.radius)) + 2;
        painter->drawRoundedRect(QRectF(bubble).adjusted(-2, -2, 2, 2), radius, radius);
    }
    // An activity row has neither time, tick nor attachments to paint, so it ends here, after
    // restoring the painter.
    if (s.activity) {
        const qreal radius = qMin(bubble.height() / 2.0, qreal(m.radius));
        painter->setPen(Qt::NoPen);
        painter->setBrush(s.background);
        painter->drawRoundedRect(bubble, radius, radius);
        painter->setFont(m.pill);
        painter->setPen(s.textColor);
        painter->drawText(bubble.adjusted(m.pillPadH, m.pillPadV, -m.pillPadH, -m.pillPadV),
                          Qt::TextWordWrap | Qt::AlignCenter, s.text);
        painter->restore();
        return;
    }

    paintBubble(painter, bubble, s);
    if (!s.writer.isEmpty()) {
        const QRect writer = l.writer.translated(bubble.topLeft());
        painter->setFont(m.writer);
        painter->setPen(s.writerColor);
        painter->drawText(
            writer, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(m.writer).elidedText(s.writer, Qt::ElideRight, writer.width()));
    }
    // layout appended one rectangle per attachment in this order, so both lists share their
    // indexes.
    for (qsizetype i = 0; i < s.attachments.size(); ++i)
        paintAttachment(painter, l.pieces.at(i).translated(bubble.topLeft()), s.attachments.at(i),
                        s.textColor);
    if (!s.text.isEmpty()) {
        // Must be the width and signature layout used above, so that the block it has just laid
        // out is found again and not rebuilt.
        const int maxInner = qMax(1, maxBubbleWidth(width) - 2 * m.padH);
        const TextBlock *block =
            textBlock(message, s.textColor, maxInner, signature(message, s.writer));
        // The found ranges are worked out on the layout's own text, because a format range counts
        // positions in that text and not in the message body.
        block->layout.draw(painter, bubble.topLeft() + l.text.topLeft(),
                           foundRanges(block->layout.text(), message.id));
    }

    const QRect meta = l.meta.translated(bubble.topLeft());
    painter->setFont(m.time);
    painter->setPen(s.timeColor);
    const int timeWidth = QFontMetrics(m.time).horizontalAdvance(s.time);
    painter->drawText(QRect(meta.left(), meta.top(), timeWidth, meta.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, s.time);
    if (!s.tickIcon.isEmpty()) {
        const int size = qRound(s.tickSize * Theme::textScale());
        // Without a time the tick starts at the line's left edge, with no gap before it.
        const int left = meta.left() + timeWidth + (timeWidth > 0 ? m.metaGap : 0);
        painter->drawPixmap(left, meta.top() + (meta.height() - size) / 2,
                            icon(s.tickIcon, s.tickColor, size));
    }
    painter->restore();
}

void MessageBubbleDelegate::paintBubble(QPainter *painter, const QRect &bubble,
                                        const Shown &s) const {
    const qreal scale = Theme::textScale();
    // The top radius is already scaled in the metrics, while Shown carries the bottom ones
    // unscaled: at a scale of 1.25, 16 and 4 become 20 and 5.
    const int top = m_metrics.radius;
    const int bottomLeft = qRound(s.bottomLeftRadius * scale);
    const int bottomRight = qRound(s.bottomRightRadius * scale);
    // The shadow goes first so that the bubble covers its inner part.
    if (s.shadow)
        m_shape.paintShadow(painter, bubble, top, bottomLeft, bottomRight);
    const QPainterPath path = BubbleShape::path(QRectF(bubble), top, bottomLeft, bottomRight);
    painter->setPen(Qt::NoPen);
    painter->setBrush(s.background);
    painter->drawPath(path);
}

void MessageBubbleDelegate::paintAttachment(QPainter *painter, const QRect &box,
                                            const ShownAttachment &piece,
                                            const QColor &color) const {
    const Metrics &m = m_metrics;
    switch (piece.kind) {
    case ShownAttachment::Kind::Picture:
        // The picture is requested at the size of the box from layout; until it arrives, a faint
        // tint of the text colour holds the place.
        if (piece.ready) {
            painter->drawPixmap(box.topLeft(),
                                m_pictures->picture(piece.url, box.size(), m.pictureRadius,
                                                    m_view->devicePixelRatioF()));
        } else {
            painter->setPen(Qt::NoPen);
            painter->setBrush(Theme::withAlpha(color, 0.12));
            painter->drawRoundedRect(box, m.pictureRadius, m.pictureRadius);
        }
        return;
    case ShownAttachment::Kind::Audio:
        return; // the view's player widget covers this box
    case ShownAttachment::Kind::Chip:
        break;
    }
    painter->setPen(Qt::NoPen);
    painter->setBrush(Theme::withAlpha(color, 0.12));
    painter->drawRoundedRect(box, m.chipRadius, m.chipRadius);
    // At 0 the empty track shows, and below 0 there is no bar. The filled part is a share of the
    // track: 0.25 of a track of 100 is 25 pixels.
    if (piece.progress >= 0) {
        const QRect track(box.left() + m.chipPadH, box.bottom() - m.chipPadV / 2 - m.progressHeight,
                          box.width() - 2 * m.chipPadH, m.progressHeight);
        painter->setBrush(Theme::withAlpha(color, 0.25));
        painter->drawRect(track);
        painter->setBrush(color);
        painter->drawRect(
            QRect(track.topLeft(), QSize(qRound(track.width() * piece.progress), track.height())));
    }
    painter->setFont(m.chip);
    painter->setPen(color);
    // The same side padding attachmentSize added around the label, so a label that was not cut to
    // the bubble's width fits whole.
    const QRect label = box.adjusted(m.chipPadH, 0, -m.chipPadH, 0);
    painter->drawText(
        label, Qt::AlignLeft | Qt::AlignVCenter,
        TextClamp::elidedKeepingEnd(piece.label, piece.tail, QFontMetrics(m.chip), label.width()));
}
