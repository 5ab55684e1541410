/*
 * Turns one unsent send into the row the timeline shows and into the JSON kept on disk, and
 * rebuilds it from that JSON. The two JSON directions must agree on keys and state words, or saved
 * sends come back changed. Matching a server message compares kind, sender, time, text and file,
 * not the echo id.
 */
#include "outbox_entry.h"

#include <QFileInfo>

namespace {

// Queued leaves the switch and shares the last return, which also covers a value outside the enum.
// These words are read back by fromJson, so changing one would turn entries already saved with it
// into queued ones.
QString stateName(OutboxEntry::State state) {
    switch (state) {
    case OutboxEntry::State::Sending:
        return QStringLiteral("sending");
    case OutboxEntry::State::Failed:
        return QStringLiteral("failed");
    case OutboxEntry::State::Queued:
        break;
    }
    return QStringLiteral("queued");
}

} // namespace

ChatMessage OutboxEntry::pendingRow(qint64 agentId) const {
    ChatMessage row;
    row.echoId = echoId;
    row.body = content;
    row.messageType = ChatMessage::Outgoing;
    row.isPrivate = isPrivate;
    row.createdAt = writtenAt;
    // Queued and Sending look the same in the timeline; only a failure shows, together with its
    // reason.
    row.deliveryStatus =
        state == State::Failed ? QStringLiteral("failed") : QStringLiteral("progress");
    if (state == State::Failed)
        row.externalError = reason;
    row.senderId = agentId;
    row.senderKind = QStringLiteral("user");
    if (isAttachment()) {
        Attachment file;
        file.fileName = fileName;
        row.attachments.append(file);
    }
    return row;
}

bool OutboxEntry::isMatchedBy(const ChatMessage &message, qint64 agentId) const {
    if (message.messageType != ChatMessage::Outgoing || message.isPrivate != isPrivate)
        return false;
    // An id of 0 on either side means unknown and rules nothing out.
    if (agentId != 0 && message.senderId != 0 && message.senderId != agentId)
        return false;
    // With startedAt 1000, a message created at 880 still counts and one at 879 does not. An entry
    // whose request never started matches nothing.
    if (startedAt == 0 || message.createdAt < startedAt - clockSkewSeconds)
        return false;
    if (message.body.trimmed() != content.trimmed())
        return false;
    if (!isAttachment())
        return message.attachments.isEmpty();
    // A server message without a file name cannot contradict the entry, so the other checks
    // decide.
    return message.attachments.size() == 1 &&
           (message.attachments.constFirst().fileName.isEmpty() ||
            message.attachments.constFirst().fileName == fileName);
}

QJsonObject OutboxEntry::toJson() const {
    QJsonObject json{
        {QStringLiteral("echo_id"), echoId},
        {QStringLiteral("conversation_id"), conversationId},
        {QStringLiteral("content"), content},
        {QStringLiteral("private"), isPrivate},
        {QStringLiteral("written_at"), writtenAt},
        {QStringLiteral("started_at"), startedAt},
        {QStringLiteral("state"), stateName(state)},
    };
    // A text entry has no file keys; fromJson then reads an empty path, which keeps it a text
    // entry.
    if (isAttachment()) {
        json.insert(QStringLiteral("file_path"), filePath);
        json.insert(QStringLiteral("file_name"), fileName);
    }
    if (!reason.isEmpty())
        json.insert(QStringLiteral("reason"), reason);
    return json;
}

OutboxEntry OutboxEntry::fromJson(const QJsonObject &json) {
    OutboxEntry entry;
    entry.echoId = json.value(QStringLiteral("echo_id")).toString();
    entry.conversationId = json.value(QStringLiteral("conversation_id")).toInteger();
    entry.content = json.value(QStringLiteral("content")).toString();
    entry.isPrivate = json.value(QStringLiteral("private")).toBool();
    entry.filePath = json.value(QStringLiteral("file_path")).toString();
    entry.fileName = json.value(QStringLiteral("file_name")).toString();
    if (entry.isAttachment() && entry.fileName.isEmpty())
        entry.fileName = QFileInfo(entry.filePath).fileName();
    entry.writtenAt = json.value(QStringLiteral("written_at")).toInteger();
    entry.startedAt = json.value(QStringLiteral("started_at")).toInteger();
    const QString state = json.value(QStringLiteral("state")).toString();
    // A missing or unknown state word becomes Queued.
    entry.state = state == QLatin1String("failed")    ? State::Failed
                  : state == QLatin1String("sending") ? State::Sending
                                                      : State::Queued;
    entry.reason = json.value(QStringLiteral("reason")).toString();
    // The default entry has an empty echo id, which the file reader takes as a sign to drop it.
    if (entry.conversationId <= 0 || (entry.content.isEmpty() && !entry.isAttachment()))
        return {};
    return entry;
}
