#pragma once

#include "bubble_shape.h"
#include "models/chat_message.h"
#include "whatsapp_text_layout.h"

#include <QCache>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QTimer>

class QAbstractItemView;
class MessagePictureCache;

// Paints one message of a ChatTimelineModel: activity lines as a centred grey pill, every other
// message as a bubble on its writer's side with its attachments, formatted text, time and
// delivery tick. Pictures keep their proportions within the bubble; audio attachments get an
// empty box where the view places a player widget; other files are chips with their name and,
// while they download, a progress bar.
// Row heights are measured once per message, row width and text scale. In a long timeline only
// the newest rows are measured exactly at first; the others get an estimate from their text
// length, replaced by the exact height in short idle steps from the newest end upwards (or at
// once when a row is painted), so a conversation of thousands of messages opens at once.
class MessageBubbleDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit MessageBubbleDelegate(QAbstractItemView *view);
    ~MessageBubbleDelegate() override;

    enum class Side { Left, Right, Centre };

    struct ShownAttachment {
        enum class Kind { Picture, Audio, Chip };
        Kind kind = Kind::Chip;
        QString url;         // the file's address; empty when it has none
        QString label;       // the chip's text
        QString tail;        // the end of the label that is never cut: extension, what a tap does
        bool ready = false;  // a picture has arrived and is drawn
        QSize natural;       // a picture's own size when known, else empty
        qreal progress = -1; // a chip's download, 0 to 1; negative when none runs
    };

    // What the row of an index shows, exactly as paint() draws it.
    struct Shown {
        bool activity = false;
        Side side = Side::Left;
        QColor background;
        QColor textColor; // of the text, the chips and the audio player
        QString writer;   // the caption above everything; empty for none
        QColor writerColor;
        QString text; // the body with its markers; empty for no text line
        QList<ShownAttachment> attachments;
        QString time;
        QColor timeColor;
        QString tickIcon; // empty for no tick
        QColor tickColor;
        int tickSize = 0; // before the text scale
        bool shadow = false;
        int bottomLeftRadius = 0; // before the text scale, as are the top corners' 16
        int bottomRightRadius = 0;
    };
    // Asking for a row with a picture starts loading it, as painting does.
    Shown shown(const QModelIndex &index) const;
    // `writer` is the caption naming another agent or a bot (ChatTimelineModel::writerName).
    static Shown shown(const ChatMessage &message, const QString &writer = {});

    // Whether rows measured by estimate are still being made exact, a few per idle turn.
    bool isRefining() const;

    // The bubble (or activity pill) of a row drawn in `option.rect`.
    QRect bubbleRect(const QStyleOptionViewItem &option, const QModelIndex &index) const;
    // The box of each attachment of a row, in the order of Shown::attachments.
    QList<QRect> attachmentRects(const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const;
    // The attachment under `point`, as an index into Shown::attachments; -1 for none.
    int attachmentAt(const QStyleOptionViewItem &option, const QModelIndex &index,
                     const QPoint &point) const;

    // The picture of this address could not be loaded: its bubble shows a chip instead.
    bool pictureFailed(const QString &url) const;

    // A file of this address is downloading (0 to 1), or not any more (negative): its chips
    // show it.
    void setDownloadProgress(const QString &url, qreal progress);

    // A ring around the current row's bubble while the agent moves with the keys.
    void setFocusRingVisible(bool visible);
    // Marks where `text` occurs in the messages' text (as TextMatch finds it), more strongly in
    // the message `current`; an empty text marks nothing.
    void setFound(const QString &text, qint64 current);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    static constexpr int CornerRadius = 16;
    static constexpr int WriterCornerRadius = 4;

    struct Metrics {
        int rowPadV, rowPadH, padH, padV, pieceGap, metaGap, metaTop, radius, smallRadius;
        int pictureWidth, pictureHeight, pictureMinSide, pictureRadius, audioWidth, audioHeight;
        int progressHeight;
        int chipPadH, chipPadV, chipRadius, pillPadH, pillPadV, pillMargin;
        QFont time, chip, pill, writer;
        int timeHeight, chipHeight, writerHeight, writerGap;
        // For estimates: the line box and an average glyph of the text and of the pill.
        qreal textLine, textChar, pillLine, pillChar;
    };
    // A message laid out at a row width: everything relative to the bubble's top-left corner.
    struct Layout {
        QSize bubble;
        QRect writer;
        QList<QRect> pieces; // one per attachment
        QRect text;
        QRect meta;
        QRect pill; // activity only
    };
    struct TextBlock {
        QTextLayout layout;
        QSizeF size;
        size_t signature = 0;
    };
    struct Height {
        int height = 0;
        size_t signature = 0;
        bool exact = false; // measured by laying the text out, not estimated
    };

    Shown shownOf(const QModelIndex &index, const ChatMessage &message, bool loadPictures) const;
    void updateMetrics();
    void forgetLayouts() const;
    int maxBubbleWidth(int rowWidth) const;
    // With `estimate`, text is not laid out: its height is guessed from its length, which is
    // what makes measuring thousands of rows cheap. Without `keepText`, text laid out only to
    // be measured is not kept for painting.
    Layout layout(const ChatMessage &message, const Shown &shown, int rowWidth,
                  bool estimate = false, bool keepText = true) const;
    int rowHeight(const Shown &shown, const Layout &layout) const;
    void scheduleRefine(int row) const;
    void refine();
    QSize attachmentSize(const ShownAttachment &attachment, int maxWidth) const;
    TextBlock *textBlock(const ChatMessage &message, const QColor &color, int maxWidth,
                         size_t signature) const;
    QSizeF textSize(const ChatMessage &message, const QColor &color, int maxWidth, size_t signature,
                    bool keep) const;
    QRect placeBubble(const QRect &row, const Shown &shown, const Layout &layout) const;
    void checkWidth(int rowWidth) const;
    // A picture settled: rows that held a placeholder of another size are measured again.
    void pictureSettled(const QString &url, bool failed);
    QPixmap icon(const QString &name, const QColor &color, int size) const;
    QList<QTextLayout::FormatRange> foundRanges(const QString &text, qint64 messageId) const;
    void paintBubble(QPainter *painter, const QRect &bubble, const Shown &shown) const;
    void paintAttachment(QPainter *painter, const QRect &box, const ShownAttachment &piece,
                         const QColor &color) const;

    QAbstractItemView *m_view;
    MessagePictureCache *m_pictures;
    Metrics m_metrics{};
    mutable QHash<qint64, Height> m_heights; // by message id, at m_width and the text scale
    mutable QCache<qint64, TextBlock> m_texts;
    mutable int m_width = -1;
    mutable int m_maxBubble = -1;
    // Rows below this one (towards the newest) may still hold estimated heights.
    mutable int m_refineFrom = -1;
    QTimer *m_refiner;
    mutable BubbleShape m_shape; // keeps the shadow's picture
    bool m_focusRing = false;
    QString m_found;
    qint64 m_foundCurrent = 0;
    QHash<QString, qreal> m_downloads;
};
