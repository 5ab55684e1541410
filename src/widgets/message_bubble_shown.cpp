/*
 * Turns one ChatMessage and its writer's name into the Shown value a bubble displays. Activity
 * messages leave early with a centred, muted look. For the rest, two flags, outgoing and private,
 * settle side and colours. Attachments are then sorted into pictures, audio and labelled files,
 * and a delivery tick comes last, only for bubbles on the primary colour.
 */
#include "chat_timeline_model.h"
#include "message_bubble_delegate.h"
#include "services/download_name.h"
#include "services/untrusted_file.h"
#include "services/web_address.h"
#include "theme.h"

#include <QUrl>

// How a message looks, apart from any view: colours, side, captions, the pieces it shows.

namespace {

const QColor ActivityBackground{QRgb(0xFFF0EDF5)};
// Alpha 178 of 255 is about 70 % opaque. It colours the time and is also the tick's default
// colour.
const QColor TimeOnPrimary{255, 255, 255, 178};
const QColor ReadBlue{QRgb(0xFF7FD1FF)};
const QColor FailedRed{QRgb(0xFFFFD2D2)};
// Another writer's name on the agent's own colour: light, warm, apart from the white text.
const QColor WriterOnPrimary{QRgb(0xFFFFE8A3)};

} // namespace

MessageBubbleDelegate::Shown MessageBubbleDelegate::shown(const ChatMessage &message,
                                                          const QString &writer) {
    Shown shown;
    if (message.messageType == ChatMessage::Activity) {
        shown.activity = true;
        shown.side = Side::Centre;
        shown.background = ActivityBackground;
        shown.textColor = Theme::mutedGrey;
        shown.text = message.body;
        return shown;
    }
    const bool outgoing = message.messageType == ChatMessage::Outgoing;
    const bool note = message.isPrivate;
    // An outgoing private note sits on the right like any outgoing message, but is yellow with
    // dark ink and gets no tick.
    const bool onPrimary = outgoing && !note;
    shown.side = outgoing ? Side::Right : Side::Left;
    shown.background = note ? Theme::noteYellow : onPrimary ? Theme::primary : QColor(Qt::white);
    shown.textColor = onPrimary ? QColor(Qt::white) : Theme::darkInk;
    shown.text = message.body;
    shown.writer = writer;
    shown.writerColor = note ? Theme::noteBrown : onPrimary ? WriterOnPrimary : Theme::deepPrimary;
    shown.time = ChatTimelineModel::timeLabel(message.createdAt);
    shown.timeColor = onPrimary ? TimeOnPrimary : Theme::mutedGrey;
    shown.shadow = !outgoing;
    shown.bottomLeftRadius = outgoing ? CornerRadius : WriterCornerRadius;
    shown.bottomRightRadius = outgoing ? WriterCornerRadius : CornerRadius;

    for (const Attachment &attachment : message.attachments) {
        ShownAttachment piece;
        // The order of the branches matters: an image without a URL, or audio whose address is not
        // fetchable, falls through to the later ones and can still end as a labelled file.
        if (attachment.isImage() && !attachment.url.isEmpty()) {
            piece.kind = ShownAttachment::Kind::Picture;
            piece.url = attachment.url;
        } else if (attachment.isAudio() && WebAddress::isFetchable(QUrl(attachment.url))) {
            piece.kind = ShownAttachment::Kind::Audio;
            piece.url = attachment.url;
        } else if (attachment.fileName.isEmpty()) {
            piece.url = attachment.url;
            piece.label = QStringLiteral("📎 ") + tr("Arquivo");
        } else {
            // The name as it is saved, its real extension never cut off, and for a file that
            // would run, that a tap only saves it.
            const UntrustedFile file(attachment.fileName);
            const QString tap = file.runs() ? QStringLiteral(" · ") + tr("Salvar") : QString();
            piece.url = attachment.url;
            piece.label = QStringLiteral("📎 ") + file.name() + tap;
            // Taken from the name UntrustedFile gives, not from attachment.fileName, so the tail
            // matches the label.
            piece.tail = DownloadName::extension(file.name()) + tap;
        }
        piece.natural = attachment.pictureSize;
        shown.attachments.append(piece);
    }

    if (onPrimary) {
        const QString &status = message.deliveryStatus;
        // Defaults for the branches below, which override only what differs: "delivered" has the
        // icon of "read" and is told apart by this colour alone.
        shown.tickColor = TimeOnPrimary;
        shown.tickSize = 14;
        if (status == QLatin1String("failed")) {
            shown.tickIcon = QStringLiteral("error_outline");
            shown.tickColor = FailedRed;
            shown.tickSize = 13;
        } else if (status == QLatin1String("read")) {
            shown.tickIcon = QStringLiteral("done_all");
            shown.tickColor = ReadBlue;
        } else if (status == QLatin1String("delivered")) {
            shown.tickIcon = QStringLiteral("done_all");
        } else if (status == QLatin1String("progress")) {
            shown.tickIcon = QStringLiteral("schedule");
            shown.tickSize = 12;
        } else {
            // Any status not named above, an empty one included, shows the single check.
            shown.tickIcon = QStringLiteral("done");
        }
    }
    return shown;
}
