/*
 * Builds the list of things a message offers and shows it as a sheet that hands back the one
 * picked. choose asks actionsOf for the list, puts up the sheet and suspends until the navigator
 * ends it; a pressed row emits its index, which travels through the navigator's pop and comes back
 * as the awaited answer. The sheet builds its rows from its own call to actionsOf, so an index
 * means the same action on both sides only while that function depends on nothing but the message.
 */
#include "message_actions_sheet.h"

#include "models/mention_text.h"
#include "services/untrusted_file.h"
#include "theme.h"
#include "ui/line_clamp_label.h"
#include "ui/navigator.h"
#include "ui/sheet_menu_row.h"

#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The first four kinds return early, so the attachment lookup is reached only by Open, whose index
// must be a valid position in this same message's attachments; a Copy or Retry carries -1, which
// at() does not accept.
QString iconOf(const MessageAction &action, const ChatMessage &message) {
    if (action.kind == MessageAction::Copy)
        return QStringLiteral("content_copy");
    if (action.kind == MessageAction::Retry)
        return QStringLiteral("refresh");
    if (action.kind == MessageAction::SaveAs)
        return QStringLiteral("save_alt");
    if (action.kind == MessageAction::Discard)
        return QStringLiteral("delete");
    const Attachment &attachment = message.attachments.at(action.attachment);
    if (attachment.isImage())
        return QStringLiteral("image");
    return UntrustedFile(attachment.fileName).runs() ? QStringLiteral("file_download")
                                                     : QStringLiteral("open_in_new");
}

} // namespace

// A row's position in this list is its identity later on. A refused outgoing message with the body
// "Oi" and one picture that has a URL gives Retry at 0, Copy at 1, Open at 2 and SaveAs at 3.
QList<std::pair<MessageAction, QString>>
MessageActionsSheet::actionsOf(const ChatMessage &message) {
    QList<std::pair<MessageAction, QString>> actions;
    const bool failed = message.deliveryStatus == QLatin1String("failed");
    if (message.id == 0 && !message.echoId.isEmpty() && failed) {
        // A send of ours the server refused, still in the outbox.
        actions.append({{MessageAction::Retry}, tr("Tentar de novo")});
        actions.append({{MessageAction::Discard}, tr("Descartar")});
    } else if (failed && message.messageType != ChatMessage::Incoming) {
        // Taken by the server, refused by the channel afterwards.
        actions.append({{MessageAction::Retry}, tr("Tentar de novo")});
    }
    if (!message.body.trimmed().isEmpty())
        actions.append({{MessageAction::Copy}, tr("Copiar mensagem")});
    for (int i = 0; i < int(message.attachments.size()); ++i) {
        const Attachment &attachment = message.attachments.at(i);
        // Skipping leaves i untouched, so an action holds the position in message.attachments, not
        // a count of the attachments offered: with a URL only on the second one, its rows carry 1.
        if (attachment.url.isEmpty())
            continue;
        const UntrustedFile file(attachment.fileName);
        const QString &name = file.name();
        // A file that would run is only ever saved.
        if (attachment.isImage())
            actions.append({{MessageAction::Open, i}, tr("Ver imagem %1").arg(name)});
        else if (!attachment.isAudio())
            actions.append({{MessageAction::Open, i},
                            file.runs() ? tr("Salvar %1").arg(name) : tr("Abrir %1").arg(name)});
        // Added for each attachment that has a URL; for a recording it is the sole row.
        actions.append({{MessageAction::SaveAs, i}, tr("Salvar %1 como…").arg(name)});
    }
    return actions;
}

MessageActionsSheet::MessageActionsSheet(const ChatMessage &message, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("messageActionsSheet"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 12);
    layout->setSpacing(12);
    // Same test as for the Copy row, so the preview appears exactly when copying is offered.
    if (!message.body.trimmed().isEmpty()) {
        auto *text = new LineClampLabel(3, this);
        text->setObjectName(QStringLiteral("copiedText"));
        text->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;")
                                .arg(Theme::mutedGrey.name(QColor::HexRgb))
                                .arg(qRound(13 * Theme::textScale())));
        text->setFullText(message.body);
        auto *divider = new QFrame(this);
        divider->setFrameShape(QFrame::HLine);
        divider->setStyleSheet(
            QStringLiteral("color: %1;").arg(Theme::borderLavender.name(QColor::HexRgb)));
        layout->addWidget(text);
        layout->addWidget(divider);
    }
    if (message.deliveryStatus == QLatin1String("failed") && !message.externalError.isEmpty()) {
        auto *reason = new QLabel(tr("Não entregue: %1").arg(message.externalError), this);
        reason->setObjectName(QStringLiteral("failureReason"));
        // The reason is text from outside; plain format keeps QLabel from detecting and rendering
        // markup in it.
        reason->setTextFormat(Qt::PlainText);
        reason->setWordWrap(true);
        reason->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;")
                                  .arg(Theme::danger.name(QColor::HexRgb))
                                  .arg(qRound(13 * Theme::textScale())));
        layout->addWidget(reason);
    }
    const auto actions = actionsOf(message);
    for (int row = 0; row < int(actions.size()); ++row) {
        const auto &[action, label] = actions.at(row);
        auto *button =
            new SheetMenuRow(iconOf(action, message), Theme::primary, label, false, this);
        // The index is captured by value, because row changes with each turn of the loop.
        connect(button, &SheetMenuRow::clicked, this, [this, row] { emit chosen(row); });
        layout->addWidget(button);
    }
}

QCoro::Task<std::optional<MessageAction>> MessageActionsSheet::choose(Navigator *navigator,
                                                                      ChatMessage message) {
    // The message is a by-value parameter, so it and this list live in the coroutine's frame
    // across the suspension below.
    const auto actions = actionsOf(message);
    if (actions.isEmpty())
        co_return std::nullopt;
    auto *sheet = new MessageActionsSheet(message);
    QPointer<Navigator> stack(navigator);
    // The slot keeps its own copies and has the sheet as context, so it ends with the sheet. The
    // clipboard is filled before the pop that closes it.
    connect(sheet, &MessageActionsSheet::chosen, sheet, [stack, message, actions](int row) {
        if (actions.at(row).first.kind == MessageAction::Copy)
            // As the bubble reads: a colleague's mention as their name, never its link.
            QGuiApplication::clipboard()->setText(MentionText::readable(message.body));
        // The navigator may be destroyed while the sheet is up; the guarded pointer then reads
        // null.
        if (stack)
            stack->pop(row);
    });
    auto shown = navigator->showSheet(sheet);
    const QVariant answer = co_await shown;
    bool isRow = false;
    const int row = answer.toInt(&isRow);
    // An invalid variant converts to 0, which is also the first row, so validity and isRow are
    // checked before the range; otherwise a dismissal would pass for the first action.
    if (!answer.isValid() || !isRow || row < 0 || row >= actions.size())
        co_return std::nullopt;
    co_return actions.at(row).first;
}
