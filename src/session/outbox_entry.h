#pragma once

#include "models/chat_message.h"

#include <QJsonObject>
#include <QString>

// One message, note or attachment the agent sent that the server has not confirmed yet.
struct OutboxEntry {
    enum class State {
        Queued,  // waits for its turn or for the connection
        Sending, // a request is on its way
        Failed,  // the server refused it; waits for the agent to retry or discard it
    };

    // Sent with the request; the server gives it back in the created message and its event.
    QString echoId;
    qint64 conversationId = 0;
    QString content;
    bool isPrivate = false;
    // An attachment: the file as the agent chose it, read when the request starts.
    QString filePath;
    QString fileName;
    // When the agent sent it, in seconds since the Unix epoch.
    qint64 writtenAt = 0;
    // When a request of it last started; 0 before any did. A request that started may have
    // reached the server even when no answer came back.
    qint64 startedAt = 0;
    State state = State::Queued;
    // The server's reason for a refusal.
    QString reason;

    bool isAttachment() const { return !filePath.isEmpty(); }
    // The row the timeline shows for it until the server's message takes its place.
    ChatMessage pendingRow(qint64 agentId) const;
    // The server's clock and this machine's may disagree by a little; a message created this
    // long before the request started is still taken for its delivery.
    static constexpr qint64 clockSkewSeconds = 120;
    // Whether `message`, read from the server, is this one sent by an earlier request.
    bool isMatchedBy(const ChatMessage &message, qint64 agentId) const;

    QJsonObject toJson() const;
    // Null (an empty echo id) when `json` is not an entry.
    static OutboxEntry fromJson(const QJsonObject &json);
};
