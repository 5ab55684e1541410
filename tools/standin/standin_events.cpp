/*
 * Pairs changes to a conversation with the events that announce them. postMessage() stores first
 * and then emits, postActivity() builds a server-style line and sends it through postMessage(),
 * and conversationChanged() stores nothing: the caller must have made its change already.
 */
#include "standin_events.h"

#include "standin_data.h"

namespace StandinEvents {

void conversationChanged(StandinData &data, StandinAccount &account, qint64 conversationId,
                         const QStringList &events) {
    const QJsonObject *conversation = account.conversation(conversationId);
    // An unknown conversation emits nothing.
    if (!conversation)
        return;
    for (const QString &event : events)
        data.emitEvent(account.id, event, data.cableConversation(account, *conversation));
}

QJsonObject postMessage(StandinData &data, StandinAccount &account, qint64 conversationId,
                        QJsonObject message) {
    // Like the server's, the client's echo id is not stored: it comes back in the reply and
    // in the event of this one request only.
    const QJsonValue echoId = message.take(QStringLiteral("echo_id"));
    QJsonObject stored = data.addMessage(account, conversationId, std::move(message));
    // Undefined means the request had no echo_id; a null one is still returned.
    if (!echoId.isUndefined())
        stored[QStringLiteral("echo_id")] = echoId;
    // Looked up after storing, so the event is built from the conversation as it stands with the
    // new message. If it is unknown, the message is returned without an event.
    if (const QJsonObject *conversation = account.conversation(conversationId))
        data.emitEvent(account.id, QStringLiteral("message.created"),
                       data.cableMessage(account, *conversation, stored));
    return stored;
}

void postActivity(StandinData &data, StandinAccount &account, qint64 conversationId,
                  const QString &text) {
    const QJsonObject *conversation = account.conversation(conversationId);
    // The conversation is needed for its inbox_id, so without one nothing is posted.
    if (!conversation)
        return;
    constexpr int activity = 2;
    postMessage(data, account, conversationId,
                {
                    {"content", text},
                    {"inbox_id", conversation->value("inbox_id")},
                    {"message_type", activity},
                    {"content_type", "text"},
                    {"status", "sent"},
                    {"content_attributes", QJsonObject()},
                    {"created_at", StandinData::now()},
                    {"private", false},
                    {"source_id", QJsonValue()},
                });
}

} // namespace StandinEvents
