#pragma once

#include "attachment.h"

#include <QJsonObject>
#include <QList>
#include <QString>

// One message of a conversation's timeline, read from the server's message object (REST list
// item or live event payload). Read-only once built.
struct ChatMessage {
    enum Kind : qint64 { Incoming = 0, Outgoing = 1, Activity = 2, Template = 3 };

    qint64 id = 0;
    QString body;
    qint64 messageType = Incoming;
    bool isPrivate = false;
    qint64 createdAt = 0; // whole seconds since the Unix epoch; 0 when unknown
    QString deliveryStatus = QStringLiteral("sent");
    // Why the channel refused a failed message (content_attributes.external_error), as the
    // channel wrote it; empty when it gave none.
    QString externalError;
    QList<Attachment> attachments;
    // Who wrote it, from the `sender` object (or the flat sender_id/sender_type columns of
    // live events): kind is "user" (an agent), "agent_bot", "contact" or "" when unknown.
    qint64 senderId = 0;
    QString senderName;
    QString senderKind;
    // The sending client's correlation id, in the reply to its send and that send's live
    // event only; empty otherwise.
    QString echoId;
    // A pending send's files: the share uploaded so far, 0 to 1; below 0 while none is going.
    qreal uploadProgress = -1;

    // Never fails: servers send ids and kinds as numbers or text, and anything unusable falls
    // back to the defaults above.
    static ChatMessage fromJson(const QJsonObject &json);

    friend bool operator==(const ChatMessage &, const ChatMessage &) = default;
};

// Only implicitly shared members and plain values: a long timeline grows by moving its bytes
// rather than copying every message.
Q_DECLARE_TYPEINFO(ChatMessage, Q_RELOCATABLE_TYPE);
