// A conversation's history and new messages, text or files.
#include "standin_data.h"
#include "standin_delivery.h"
#include "standin_events.h"
#include "standin_media.h"
#include "standin_mentions.h"
#include "standin_multipart.h"
#include "standin_router.h"
#include "standin_routes.h"
#include "standin_shapes.h"

#include <QFileInfo>
#include <QJsonArray>

namespace {

// The numbers written to a message's "message_type"; requests name the type as text instead.
enum MessageType { Incoming = 0, Outgoing = 1 };

// The slice of a history the query asks for: the latest 20; before=<id>: up to 20 older;
// after=<id>: up to 100 newer; both: what lies between, up to 1000. Oldest first.
QList<QJsonObject> historySlice(const QList<QJsonObject> &messages, const StandinCall &call) {
    const QString before = call.queryValue("before");
    const QString after = call.queryValue("after");
    QList<QJsonObject> slice;
    // Both bounds are exclusive, so a client can pass the id of a message it already has without
    // getting it again. The order of the stored history is kept.
    for (const QJsonObject &message : messages) {
        const qint64 id = message["id"].toInteger();
        if ((before.isNull() || id < before.toLongLong()) &&
            (after.isNull() || id > after.toLongLong()))
            slice.append(message);
    }
    // With "after" the oldest matches are kept, so a client can page forward without a gap: for
    // ids 1 to 200, after=10 gives 11 to 110. qMin keeps the count within the slice, which first()
    // and last() require.
    if (!after.isNull())
        return slice.first(qMin<qsizetype>(slice.size(), before.isNull() ? 100 : 1000));
    // Here the newest matches are kept, those next to the bound: for ids 1 to 50, before=31 gives
    // 11 to 30.
    return slice.last(qMin<qsizetype>(slice.size(), 20));
}

// A missing, null or zero time becomes JSON null, since toInteger() gives 0 for a value that is no
// number.
QJsonValue isoOrNull(const QJsonValue &unixSeconds) {
    const qint64 seconds = unixSeconds.toInteger();
    return seconds ? QJsonValue(StandinShapes::isoTime(seconds)) : QJsonValue();
}

StandinReply listMessages(StandinCall &call) {
    const QJsonObject *conversation = call.account->conversation(call.id(1));
    if (!conversation)
        return StandinReply::notFound();
    const QJsonObject &c = *conversation;
    QJsonObject meta{
        {"labels", c["labels"]},
        {"additional_attributes", c["additional_attributes"]},
        {"contact", StandinShapes::contactPush(c["meta"]["sender"].toObject())},
        {"agent_last_seen_at", isoOrNull(c["agent_last_seen_at"])},
        {"assignee_last_seen_at", isoOrNull(c["assignee_last_seen_at"])},
        {"can_reply", c["can_reply"].toBool(true)},
    };
    // The "assignee" key is left out altogether when nobody is assigned, rather than sent as null.
    const QJsonValue assignee = c["meta"]["assignee"];
    if (assignee.isObject())
        meta["assignee"] = StandinShapes::userPush(assignee.toObject());
    QJsonArray payload;
    for (const QJsonObject &message : historySlice(call.account->messages.value(call.id(1)), call))
        payload.append(message);
    return StandinReply::json(QJsonObject{{"meta", meta}, {"payload", payload}});
}

// What a create request carries, from a JSON body or from the fields and files of a form.
struct NewMessage {
    // From a JSON body the values keep their types; from a form they are text, except "private",
    // which newMessageOf turns into a boolean.
    QJsonObject fields;
    QList<MultipartPart> files;
};

std::optional<NewMessage> newMessageOf(const StandinCall &call) {
    // An empty boundary means the request is no multipart form, so the body is read as JSON and
    // carries no files. Only a form that fails to parse gives nullopt, which createMessage answers
    // with 400.
    const QByteArray boundary = StandinMultipart::boundaryOf(call.request.header("content-type"));
    if (boundary.isEmpty())
        return NewMessage{call.jsonBody(), {}};
    const auto parts = StandinMultipart::parse(call.request.body, boundary);
    if (!parts)
        return std::nullopt;
    NewMessage message;
    // File parts under any name other than "attachments[]" are dropped. When a text field is
    // repeated, the last one wins.
    for (const MultipartPart &part : *parts) {
        if (part.isFile && part.name == u"attachments[]")
            message.files.append(part);
        else if (!part.isFile)
            message.fields[part.name] = QString::fromUtf8(part.body);
    }
    // Form fields are text: "true"/"false" for the private flag.
    const QJsonValue isPrivate = message.fields["private"];
    // Only the exact text "true" counts as private. The key is set even when the form has no such
    // field, and is then false.
    message.fields["private"] =
        isPrivate.isString() ? isPrivate.toString() == u"true" : isPrivate.toBool();
    return message;
}

// A media file name that is one safe path segment and keeps the upload's extension.
QString mediaNameFor(qint64 attachmentId, const QString &uploadName) {
    // Works on UTF-16 units, so a character outside the basic plane becomes two underscores. For
    // attachment 5, "my file.png" gives "upload-5-my_file.png"; the id keeps two uploads with the
    // same file name apart.
    QString safe;
    for (const QChar c : uploadName) {
        const bool plain =
            c.unicode() < 128 && (c.isLetterOrNumber() || c == u'.' || c == u'-' || c == u'_');
        safe += plain ? c : u'_';
    }
    return QStringLiteral("upload-%1-%2").arg(attachmentId).arg(safe.isEmpty() ? "file" : safe);
}

QJsonObject storeAttachment(StandinData &data, qint64 accountId, qint64 messageId,
                            const MultipartPart &file) {
    // The id is taken first because the media name is built from it. The counter belongs to the
    // server's data, not to one account, as does the uploads table.
    const qint64 id = data.nextAttachmentId++;
    const QString name = mediaNameFor(id, file.fileName);
    // Stored under the very name that goes into the URL below: the "/media/<name>" route looks the
    // bytes up in uploads by that name.
    data.uploads.insert(name, file.body);
    // As on the real server, the type the upload declares decides, not its name or bytes.
    const QString fileType = StandinMedia::fileTypeOfDeclared(file.contentType);
    const QString url = data.mediaUrl(name);
    // Taken from the name as uploaded, without its dot and only after the last one: "a.tar.gz"
    // gives "gz". A name without a suffix is reported as null.
    const QString extension = QFileInfo(file.fileName).suffix();
    return {
        {"id", id},
        {"message_id", messageId},
        {"account_id", accountId},
        {"file_type", fileType},
        {"extension", extension.isEmpty() ? QJsonValue() : QJsonValue(extension)},
        {"data_url", url},
        {"thumb_url", fileType == u"image" ? url : QString()},
        {"file_size", file.body.size()},
        // The real server learns sizes in a background analysis, after the reply.
        {"width", QJsonValue()},
        {"height", QJsonValue()},
    };
}

StandinReply createMessage(StandinCall &call) {
    StandinAccount &account = *call.account;
    const QJsonObject *conversation = account.conversation(call.id(1));
    if (!conversation)
        return StandinReply::notFound();
    // The conversation and the form are checked before anything is stored, so a refused request
    // leaves neither a message nor an upload behind and uses up no id.
    const std::optional<NewMessage> request = newMessageOf(call);
    if (!request)
        return StandinReply::error(400, QStringLiteral("Invalid multipart form"));
    const QJsonObject &fields = request->fields;

    // The type defaults to outgoing. Incoming is accepted only when the conversation's inbox
    // exists and is an Api channel; any other text gets the same 422.
    const QString type = fields["message_type"].toString(QStringLiteral("outgoing"));
    const QJsonObject *inbox = account.inbox((*conversation)["inbox_id"].toInteger());
    const bool apiInbox = inbox && (*inbox)["channel_type"].toString() == u"Channel::Api";
    if (type != u"outgoing" && !(type == u"incoming" && apiInbox))
        return StandinReply::error(
            422, QStringLiteral("Incoming messages are only allowed in Api inboxes"));
    const bool incoming = type == u"incoming";
    const QJsonObject *agent = account.agent(call.userId());

    // Taken before the message is built because the attachments refer to it through "message_id".
    const qint64 id = call.data.nextMessageId++;
    QJsonObject message{
        {"id", id},
        {"content", fields["content"].isString() ? fields["content"] : QJsonValue()},
        {"inbox_id", (*conversation)["inbox_id"]},
        {"message_type", incoming ? Incoming : Outgoing},
        {"content_type", fields["content_type"].toString(QStringLiteral("text"))},
        {"status", "sent"},
        {"content_attributes", fields["content_attributes"].toObject()},
        {"created_at", StandinData::now()},
        {"private", fields["private"].toBool()},
        {"source_id", QJsonValue()},
    };
    // An incoming message is sent by the conversation's contact, an outgoing one by the signed-in
    // agent. If the account does not list that agent, the message has no "sender".
    if (incoming)
        message["sender"] =
            StandinShapes::contactPush((*conversation)["meta"]["sender"].toObject());
    else if (agent)
        message["sender"] = StandinShapes::userPush(*agent);
    // Handed back as it came, and left out when the request had none.
    if (fields.contains("echo_id"))
        message["echo_id"] = fields["echo_id"];
    if (fields["template_params"].isObject())
        message["additional_attributes"] =
            QJsonObject{{"template_params", fields["template_params"]}};
    QJsonArray attachments;
    for (const MultipartPart &file : request->files)
        attachments.append(storeAttachment(call.data, account.id, id, file));
    if (!attachments.isEmpty())
        message["attachments"] = attachments;
    // Decided before posting, while the conversation is still as the request found it; the pointer
    // is not used after postMessage.
    const bool refused = StandinDelivery::refuses(*conversation, message);
    // The stored form, not the local message, goes on to the mentions and into the reply.
    const QJsonObject stored = StandinEvents::postMessage(call.data, account, call.id(1), message);
    StandinMentions::notify(call.data, account, call.id(1), stored, call.userId());
    // Asked for only after the message is stored, since it names the message by id. The request
    // itself is still answered with the stored message, not with an error.
    if (refused)
        StandinDelivery::failLater(call.data, account.id, call.id(1), id);
    return StandinReply::json(stored);
}

// The server answers at once and sends again in the background; it renders nothing.
StandinReply retryMessage(StandinCall &call) {
    if (!StandinDelivery::retry(call.data, *call.account, call.id(1), call.id(2)))
        return StandinReply::notFound();
    return StandinReply::empty(204);
}

} // namespace

// addAccountRoute puts the account's own "<id>" in front, so the handlers find the conversation at
// id(1) and the message at id(2).
void addMessageRoutes(StandinRouter &router) {
    router.addAccountRoute("GET", "/conversations/<id>/messages", listMessages);
    router.addAccountRoute("POST", "/conversations/<id>/messages", createMessage);
    router.addAccountRoute("POST", "/conversations/<id>/messages/<id>/retry", retryMessage);
}
