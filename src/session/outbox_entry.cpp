#include "outbox_entry.h"

#include <QFileInfo>
#include <QJsonArray>

namespace {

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
    row.deliveryStatus =
        state == State::Failed ? QStringLiteral("failed") : QStringLiteral("progress");
    if (state == State::Failed)
        row.externalError = reason;
    if (state == State::Sending)
        row.uploadProgress = uploaded;
    row.senderId = agentId;
    row.senderKind = QStringLiteral("user");
    for (const File &sent : files) {
        Attachment file;
        file.fileName = sent.name;
        row.attachments.append(file);
    }
    return row;
}

QStringList OutboxEntry::filePaths() const {
    QStringList paths;
    for (const File &file : files)
        paths.append(file.path);
    return paths;
}

bool OutboxEntry::isMatchedBy(const ChatMessage &message, qint64 agentId) const {
    if (message.messageType != ChatMessage::Outgoing || message.isPrivate != isPrivate)
        return false;
    if (agentId != 0 && message.senderId != 0 && message.senderId != agentId)
        return false;
    if (startedAt == 0 || message.createdAt < startedAt - clockSkewSeconds)
        return false;
    if (message.body.trimmed() != content.trimmed())
        return false;
    if (message.attachments.size() != files.size())
        return false;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString &name = message.attachments.at(i).fileName;
        if (!name.isEmpty() && name != files.at(i).name)
            return false;
    }
    return true;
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
    if (isAttachment()) {
        QJsonArray list;
        for (const File &file : files)
            list.append(QJsonObject{{QStringLiteral("path"), file.path},
                                    {QStringLiteral("name"), file.name}});
        json.insert(QStringLiteral("files"), list);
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
    const auto addFile = [&entry](const QString &path, const QString &name) {
        if (!path.isEmpty())
            entry.files.append({path, name.isEmpty() ? QFileInfo(path).fileName() : name});
    };
    for (const QJsonValue file : json.value(QStringLiteral("files")).toArray())
        addFile(file[QLatin1String("path")].toString(), file[QLatin1String("name")].toString());
    // As the app wrote a single file before messages could carry several.
    addFile(json.value(QStringLiteral("file_path")).toString(),
            json.value(QStringLiteral("file_name")).toString());
    entry.writtenAt = json.value(QStringLiteral("written_at")).toInteger();
    entry.startedAt = json.value(QStringLiteral("started_at")).toInteger();
    const QString state = json.value(QStringLiteral("state")).toString();
    entry.state = state == QLatin1String("failed")    ? State::Failed
                  : state == QLatin1String("sending") ? State::Sending
                                                      : State::Queued;
    entry.reason = json.value(QStringLiteral("reason")).toString();
    if (entry.conversationId <= 0 || (entry.content.isEmpty() && !entry.isAttachment()))
        return {};
    return entry;
}
