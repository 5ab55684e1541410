// The chat's live side: its connection, and the events that bring messages, their changes and
// the customer's typing.

#include "chat_context_panel.h"
#include "chat_screen.h"
#include "chat_title_bar.h"
#include "models/json_values.h"
#include "services/cable_event.h"
#include "services/chatwoot_cable.h"
#include "services/read_mark_throttle.h"
#include "session/account_session.h"
#include "session/message_store.h"
#include "widgets/chat_timeline_view.h"

#include <algorithm>

namespace {

// Offset from the newest end, in pixels, within which a live message keeps the view at the end.
constexpr int followBelow = 150;

// The id of the conversation an event is about: "conversation_id", or the "id" of its
// "conversation" object. Ids given as text never match.
std::optional<qint64> eventConversationId(const QJsonObject &payload) {
    const QJsonValue direct = payload.value(QStringLiteral("conversation_id"));
    if (!direct.isUndefined() && !direct.isNull())
        return JsonValues::integer(direct);
    const QJsonValue conversation = payload.value(QStringLiteral("conversation"));
    if (!conversation.isObject())
        return std::nullopt;
    return JsonValues::integer(conversation.toObject().value(QStringLiteral("id")));
}

} // namespace

void ChatScreen::_connectCable() {
    ChatwootCable *shared = m_inputs.cable;
    if (!shared && m_session)
        shared = m_session->cable();
    if (shared) {
        _cable = shared;
        _ownsCable = false;
    } else if (m_inputs.server.pubsubToken.isEmpty()) {
        return;
    } else {
        _cable = new ChatwootCable(m_inputs.server.cableUrl(), m_inputs.server.pubsubToken,
                                   m_inputs.accountId, m_inputs.myAgentId);
        _ownsCable = true;
    }
    _cableSub = connect(_cable, &ChatwootCable::eventReceived, this, &ChatScreen::_onCableEvent);
    m_connectedSub =
        connect(_cable, &ChatwootCable::connectedChanged, this, &ChatScreen::_onConnectedChanged);
    if (_ownsCable)
        _cable->connect();
    _live = true;
    _onConnectedChanged(_cable->isConnected());
}

// The live line tells whether events really flow, and a confirmation after a loss means some
// may have been missed while the socket was down: the newest page is read again.
void ChatScreen::_onConnectedChanged(bool connected) {
    m_titleBar->setLive(connected);
    // The end of the customer's typing may be lost with the connection.
    if (!connected)
        m_titleBar->setTyping(false);
    if (!connected)
        return;
    // An error page loads again by itself once the connection is back: after a loss, or
    // when it opened without one and this is the first.
    const bool errorPage = _error && m_messages->isEmpty();
    if (errorPage && (m_confirmedOnce || m_failedUnanswered))
        _retry();
    else if (m_confirmedOnce)
        _load();
    m_confirmedOnce = true;
}

void ChatScreen::_onCableEvent(const CableEvent &event) {
    m_panel->takeEvent(event);
    // A contact event carries the contact, not a conversation.
    if (event.name == QLatin1String("contact.updated")) {
        const QString name =
            JsonValues::textOr(event.data.value(QStringLiteral("name")), QString()).trimmed();
        if (m_inputs.contactId > 0 && !name.isEmpty() &&
            JsonValues::integer(event.data.value(QStringLiteral("id"))) == m_inputs.contactId)
            m_titleBar->setContactName(name);
        return;
    }
    if (eventConversationId(event.data) != m_inputs.conversationId)
        return;
    if (event.name == QLatin1String("conversation.typing_on") ||
        event.name == QLatin1String("conversation.typing_off"))
        showTyping(event);
    else if (event.name == QLatin1String("message.created")) {
        // The message the customer was typing has come.
        if (event.data.value(QStringLiteral("message_type")).toInteger(-1) == 0)
            m_titleBar->setTyping(false);
        _applyLive(event.data);
    } else if (event.name == QLatin1String("message.updated"))
        _applyUpdate(event.data);
}

// Only the customer's typing shows: the agent's own never comes back, and a colleague's is a
// note or a reply the customer sees when it is sent.
void ChatScreen::showTyping(const CableEvent &event) {
    const QJsonObject user = event.data.value(QStringLiteral("user")).toObject();
    if (user.value(QStringLiteral("type")).toString() != QLatin1String("contact"))
        return;
    m_titleBar->setTyping(event.name == QLatin1String("conversation.typing_on"));
}

void ChatScreen::_applyLive(const QJsonObject &json) {
    const ChatMessage message = ChatMessage::fromJson(json);
    if (message.body.isEmpty() && message.attachments.isEmpty())
        return;
    const bool follow = !m_timeline->hasScrollPosition() || m_timeline->offset() < followBelow;
    if (!m_messages->takeLive(message))
        return;
    // What the agent reads as it comes is read for the server and for colleagues too.
    if (message.messageType == ChatMessage::Incoming && m_seen)
        m_readMarks->seen();
    // The customer wrote: the channel's window is open again.
    if (message.messageType == ChatMessage::Incoming && !message.isPrivate)
        _setReplyWindowClosed(false);
    updatePage();
    if (follow)
        _toBottom();
}

// A change to a message on screen (delivered, read, failed, edited, deleted) lands in its row;
// the pages the agent has loaded and the place they are reading stay. A message not on
// screen comes with its page.
void ChatScreen::_applyUpdate(const QJsonObject &json) {
    const ChatMessage message = ChatMessage::fromJson(json);
    if (message.body.isEmpty() && message.attachments.isEmpty())
        return;
    // The channel refuses after the server took the message (a WhatsApp conversation past its
    // 24 hours): said at once, with the channel's reason, since the reply was shown as sent.
    const QList<ChatMessage> &held = m_messages->messages();
    const auto before = std::find_if(held.begin(), held.end(),
                                     [&](const ChatMessage &m) { return m.id == message.id; });
    const bool nowFailed = message.deliveryStatus == QLatin1String("failed") &&
                           before != held.end() &&
                           before->deliveryStatus != QLatin1String("failed");
    m_messages->takeUpdate(message);
    if (nowFailed)
        _toast(message.externalError.isEmpty()
                   ? tr("Mensagem não entregue")
                   : tr("Mensagem não entregue: %1").arg(message.externalError));
}
