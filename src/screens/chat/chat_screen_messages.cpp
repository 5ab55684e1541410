// What the agent does with one message of the chat: its sheet of actions, sending it again,
// opening its files.

#include "chat_screen.h"
#include "message_actions_sheet.h"
#include "screens/common/failure_text.h"
#include "screens/common/screen_navigation.h"
#include "services/chatwoot_api.h"
#include "session/account_session.h"
#include "session/outbox.h"
#include "theme.h"
#include "ui/attachment_downloads.h"
#include "ui/navigator.h"
#include "ui/picture_viewer.h"
#include "widgets/chat_timeline_model.h"
#include "widgets/chat_timeline_view.h"
#include "widgets/message_bubble_delegate.h"

QCoro::Task<> ChatScreen::_onLongPress(QModelIndex index) {
    const ChatMessage message = index.data(ChatTimelineModel::MessageRole).value<ChatMessage>();
    if (message.messageType == ChatMessage::Activity)
        co_return;
    Navigator *navigator = ScreenNavigation::navigatorOf(this);
    if (!navigator)
        co_return;
    QPointer<ChatScreen> self(this);
    auto choosing = MessageActionsSheet::choose(navigator, message);
    const std::optional<MessageAction> action = co_await choosing;
    if (!self || !action)
        co_return;
    if (action->kind == MessageAction::Retry && message.id != 0) {
        // Taken by the server and refused by the channel: the server sends it again.
        _resend(message.id);
    } else if (action->kind == MessageAction::Retry || action->kind == MessageAction::Discard) {
        if (m_session && action->kind == MessageAction::Retry)
            m_session->outbox()->retry(message.echoId);
        else if (m_session)
            m_session->outbox()->discard(message.echoId);
    } else if (action->kind == MessageAction::Copy) {
        _toast(tr("Mensagem copiada"), Theme::success, std::chrono::seconds(1));
    } else if (action->kind == MessageAction::Open) {
        _openAttachment(message, action->attachment);
    } else {
        const Attachment &attachment = message.attachments.at(action->attachment);
        AttachmentDownloads::shared()->saveAs(this, QUrl(attachment.url), attachment.fileName,
                                              QUrl(m_inputs.server.baseUrl()));
    }
}

QCoro::Task<> ChatScreen::_resend(qint64 messageId) {
    QPointer<ChatScreen> self(this);
    QPointer<ChatwootApi> api = m_api;
    if (!api)
        co_return;
    try {
        auto pending = api->retryMessage(m_inputs.conversationId, messageId);
        co_await pending;
    } catch (const std::exception &error) {
        if (self)
            _toast(withServerReason(tr("Falha ao reenviar"), error), Theme::danger);
        co_return;
    }
    if (self)
        _toast(tr("Reenviando…"), Theme::success, std::chrono::seconds(1));
}

// A picture opens in a viewer window; any other file, or a picture that cannot be shown here,
// goes to the Downloads folder and on to the system's application for it.
void ChatScreen::_openAttachment(const ChatMessage &message, int index) {
    if (index < 0 || index >= message.attachments.size())
        return;
    const Attachment &attachment = message.attachments.at(index);
    if (attachment.url.isEmpty())
        return;
    const QUrl url(attachment.url);
    const QUrl server(m_inputs.server.baseUrl());
    if (attachment.isImage() && !m_timeline->bubbleDelegate()->pictureFailed(attachment.url))
        PictureViewer::open(url, attachment.fileName, server, this);
    else
        AttachmentDownloads::shared()->open(this, url, attachment.fileName, server);
}
