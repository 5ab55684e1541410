// Conversation and message operations of ChatwootApi.
#include "chatwoot_api.h"

#include "api_errors.h"
#include "models/json_values.h"
#include "models/ordered_json.h"
#include "off_thread.h"
#include "single_use_body.h"

#include <QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <memory>
#include <vector>

namespace {

// The slash is added here, so acc must come without a trailing one. With id 42 the result ends in
// "/conversations/42", and the methods below append their own endpoint, such as "/messages", to
// it.
QString conversationPath(const QString &acc, qint64 conversationId) {
    return acc + QStringLiteral("/conversations/") + QString::number(conversationId);
}

QJsonArray textArray(const QStringList &texts) {
    QJsonArray array;
    for (const QString &text : texts)
        array.append(text);
    return array;
}

// A quoted Content-Disposition parameter: quotes escaped, line breaks dropped, so a file name
// cannot add headers of its own to the upload.
QByteArray quotedParameter(const QString &value) {
    // Works on a copy because remove and replace change the string in place.
    QString safe = value;
    safe.remove(u'\r').remove(u'\n');
    // Backslashes must be doubled before quotes are escaped. The name a"b becomes a\"b; in the
    // other order the backslash just added for the quote would itself be doubled, and the quote
    // would end the parameter early.
    safe.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    return '"' + safe.toUtf8() + '"';
}

// The name goes between the quotes as it is, without quotedParameter, so it must be a fixed field
// name like the literals used in postAttachments. The value is raw bytes; text has to be encoded
// as UTF-8 by the caller.
QHttpPart textPart(const QByteArray &name, const QByteArray &value) {
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QByteArray("form-data; name=\"" + name + '"'));
    part.setBody(value);
    return part;
}

} // namespace

// The arguments are taken by value because a coroutine keeps its parameters in its own frame: a
// reference could dangle once the call suspends on the network. assigneeType and status enter the
// address unencoded, so they must be plain tokens such as "all" or "open".
QCoro::Task<ConversationsPage> ChatwootApi::conversations(QString assigneeType, QString status,
                                                          QString label,
                                                          std::optional<qint64> teamId, int page) {
    QString address = _acc() + QStringLiteral("/conversations?assignee_type=") + assigneeType +
                      QStringLiteral("&status=") + status;
    // The label is free text, unlike the other parameters, so it is encoded: a bare & in it would
    // start a new parameter. An empty label means no filter and leaves the parameter out.
    if (!label.isEmpty())
        address += QStringLiteral("&labels[]=") + formEncode(label);
    // The optional keeps "no team filter" apart from any particular id, so no number is reserved
    // to mean "all teams".
    if (teamId)
        address += QStringLiteral("&team_id=") + QString::number(*teamId);
    address += QStringLiteral("&page=") + QString::number(page);

    // The text stops at an open parenthesis because a coded failure is completed with the status
    // code when the message is built. Failure::fixed is used where the sentence is already whole.
    Call call = get(address, Failure::coded(QStringLiteral("Erro ao listar conversas (")));
    // Has to be set before send, which takes the call by move; a change made afterwards would not
    // reach the request.
    call.deadline = deadlines().lists;
    auto pending = send(std::move(call));
    // Not const, unlike the results in the other methods, because it is moved into the worker's
    // closure below. Nothing here may read it after that.
    HttpResult result = co_await pending;
    // A page is tens of kilobytes of JSON: it is read on a worker while this thread draws.
    auto reading = OffThread::run(
        [result = std::move(result)] { return conversationsPageOf(decode(result)); });
    co_return co_await reading;
}

// Fills just the meta part of a ConversationsPage and leaves the list as constructed, so callers
// get the counters without loading any conversation.
QCoro::Task<ConversationsPage> ChatwootApi::conversationCounts(QString status,
                                                               std::optional<qint64> teamId) {
    QString address = _acc() + QStringLiteral("/conversations/meta?status=") + status;
    if (teamId)
        address += QStringLiteral("&team_id=") + QString::number(*teamId);
    Call call = get(address, Failure::coded(QStringLiteral("Erro ao listar conversas (")));
    call.deadline = deadlines().lists;
    auto pending = send(std::move(call));
    const HttpResult result = co_await pending;
    ConversationsPage counts;
    // This endpoint puts meta at the top level of the reply, whereas the listing nests it under
    // data. That is why conversationsPageOf is not reused here.
    const QJsonValue meta = objectOf(decode(result)).value(QLatin1String("meta"));
    // A missing meta, or one that is not an object, leaves the default counters instead of failing
    // the call.
    if (meta.isObject())
        counts.meta = meta.toObject();
    co_return counts;
}

// Runs on a worker thread for conversations(), from a lambda that does not capture this. It must
// therefore work from its argument alone and stay clear of the object's members and the network.
ConversationsPage ChatwootApi::conversationsPageOf(const QJsonValue &reply) {
    ConversationsPage page;
    const QJsonValue data = objectOf(reply).value(QLatin1String("data"));
    // A missing key reads as undefined in QJsonObject, so absent and null data are both covered:
    // the caller gets an empty page, not an error.
    if (data.isNull() || data.isUndefined())
        return page;
    page.list = payloadOf(data);
    // When data is a bare array, toObject() gives an empty object, meta is undefined, and the page
    // carries its list with default counters.
    const QJsonValue meta = data.toObject().value(QLatin1String("meta"));
    if (!meta.isNull() && !meta.isUndefined())
        page.meta = objectOf(meta);
    return page;
}

// Returns the whole conversation object. Other methods pick single fields from it:
// messageTemplates and assignableAgentsFor read inbox_id, and reopenTakesAssignee reads the
// assignee under meta.
QCoro::Task<QJsonObject> ChatwootApi::conversation(qint64 conversationId) {
    auto pending = send(get(conversationPath(_acc(), conversationId),
                            Failure::fixed(QStringLiteral("Erro ao carregar conversa."))));
    const HttpResult result = co_await pending;
    co_return objectOf(decode(result));
}

// A shortcut for callers that need just the messages: it makes the same request as messagesPage
// and drops the canReply flag.
QCoro::Task<QList<QJsonObject>> ChatwootApi::messages(qint64 conversationId,
                                                      std::optional<qint64> before) {
    const MessagesPage page = co_await messagesPage(conversationId, before);
    co_return page.list;
}

// Without before the request has no cursor; with it the id is sent as the before parameter to page
// through the history. The reply may be an object with meta and payload, or the bare array of
// messages.
QCoro::Task<MessagesPage> ChatwootApi::messagesPage(qint64 conversationId,
                                                    std::optional<qint64> before) {
    QString address = conversationPath(_acc(), conversationId) + QStringLiteral("/messages");
    if (before)
        address += QStringLiteral("?before=") + QString::number(*before);
    Call call = get(address, Failure::coded(QStringLiteral("Erro ao carregar mensagens (")));
    call.deadline = deadlines().lists;
    auto pending = send(std::move(call));
    const HttpResult result = co_await pending;

    MessagesPage page;
    // Not const because an object reply is replaced further down by its payload, so that one loop
    // serves both shapes.
    QJsonValue reply = decode(result);
    if (reply.isObject()) {
        const QJsonValue canReply = reply.toObject()
                                        .value(QLatin1String("meta"))
                                        .toObject()
                                        .value(QLatin1String("can_reply"));
        // canReply changes only on a real boolean. If the flag is absent or of another type, the
        // page keeps its initial value instead of reading it as false.
        if (canReply.isBool())
            page.canReply = canReply.toBool();
        // Has to follow the reading of meta, since this overwrites the object that holds it.
        reply = reply.toObject().value(QLatin1String("payload"));
    }
    // toArray() gives an empty array for anything that is not one, so a reply without a usable
    // payload yields an empty list. Elements that are not objects are skipped: [{"id":1}, null, 3]
    // gives one message.
    for (const QJsonValue &element : reply.toArray()) {
        if (element.isObject())
            page.list.append(element.toObject());
    }
    co_return page;
}

// Sends through postText without an echo id and discards the message it returns. Failures still
// reach the caller through the co_await.
QCoro::Task<> ChatwootApi::sendText(qint64 conversationId, QString content, bool isPrivate) {
    auto pending = postText(conversationId, std::move(content), isPrivate, {});
    co_await pending;
}

// Posts an outgoing message, or a private note when isPrivate is set, and returns the message as
// the server stored it. The result can be an empty object although the send succeeded; see
// sentMessage.
QCoro::Task<QJsonObject> ChatwootApi::postText(qint64 conversationId, QString content,
                                               bool isPrivate, QString echoId) {
    OrderedJson body;
    body.add(u"content", content)
        .add(u"message_type", QStringLiteral("outgoing"))
        .add(u"private", isPrivate);
    // The key is left out altogether when there is no echo id, so the server is not given an empty
    // one.
    if (!echoId.isEmpty())
        body.add(u"echo_id", echoId);
    Call call = withBody(
        "POST", conversationPath(_acc(), conversationId) + QStringLiteral("/messages"),
        body.toJson(), Accepts::OkOrCreated, Failure::coded(QStringLiteral("Falha ao enviar (")));
    call.deadline = deadlines().lists;
    auto pending = send(std::move(call));
    const HttpResult result = co_await pending;
    // Read through sentMessage so that an accepted send with an unreadable body is not reported as
    // failed, which could lead the agent to send the text twice.
    co_return sentMessage(result);
}

// Uses the same endpoint as postText; template_params is what makes the message a template. The
// body goes along as content, and private is fixed to false because a template is meant for the
// contact.
QCoro::Task<> ChatwootApi::sendTemplate(qint64 conversationId, MessageTemplate chosen) {
    Call call =
        withBody("POST", conversationPath(_acc(), conversationId) + QStringLiteral("/messages"),
                 OrderedJson()
                     .add(u"content", chosen.body)
                     .add(u"message_type", QStringLiteral("outgoing"))
                     .add(u"private", false)
                     .add(u"template_params", chosen.params())
                     .toJson(),
                 Accepts::OkOrCreated, Failure::coded(QStringLiteral("Falha ao enviar (")));
    call.deadline = deadlines().lists;
    auto pending = send(std::move(call));
    co_await pending;
}

// Templates are stored on the inbox, not on the conversation, so this takes two requests: one for
// the conversation's inbox_id, then the list of inboxes to find the matching one. An error in
// either reaches the caller, while an inbox that is not in the list gives an empty result.
QCoro::Task<QList<MessageTemplate>> ChatwootApi::messageTemplates(qint64 conversationId) {
    auto reading = conversation(conversationId);
    const qint64 inboxId = (co_await reading).value(QLatin1String("inbox_id")).toInteger();
    auto listing = inboxes();
    const QList<QJsonObject> all = co_await listing;
    for (const QJsonObject &inbox : all)
        if (inbox.value(QLatin1String("id")).toInteger() == inboxId)
            co_return MessageTemplate::sendableOf(
                inbox.value(QLatin1String("message_templates")).toArray());
    co_return {};
}

// Asks the server to send an existing message again, identified by its own id, so no content
// travels and the body is an empty JSON object. No new message is posted from here.
QCoro::Task<> ChatwootApi::retryMessage(qint64 conversationId, qint64 messageId) {
    auto pending =
        send(withBody("POST",
                      conversationPath(_acc(), conversationId) + QStringLiteral("/messages/") +
                          QString::number(messageId) + QStringLiteral("/retry"),
                      QByteArrayLiteral("{}"), Accepts::AnySuccess,
                      Failure::coded(QStringLiteral("Falha ao reenviar ("))));
    co_await pending;
}

// The 40 is written into the text, while the check in postAttachments compares with
// maxAttachmentBytes. A change to the limit has to be made in both places.
QString ChatwootApi::tooLargeAttachment() {
    return QStringLiteral("O arquivo passa de 40 MB, o limite de anexos do servidor.");
}

// The simplest of three layers: it calls postAttachment without an echo id, which calls
// postAttachments with a list of one path. The returned message is dropped.
QCoro::Task<> ChatwootApi::sendAttachment(qint64 conversationId, QString filePath, bool isPrivate,
                                          UploadProgress progress) {
    auto pending =
        postAttachment(conversationId, std::move(filePath), isPrivate, {}, std::move(progress));
    co_await pending;
}

QCoro::Task<QJsonObject> ChatwootApi::postAttachment(qint64 conversationId, QString filePath,
                                                     bool isPrivate, QString echoId,
                                                     UploadProgress progress) {
    // The empty third argument is the text, so a single attachment goes out without a caption.
    auto pending = postAttachments(conversationId, {std::move(filePath)}, {}, isPrivate,
                                   std::move(echoId), std::move(progress));
    co_return co_await pending;
}

// Sends one message with several files and an optional text. A multipart form does not fit the
// Call used elsewhere, so this method bypasses send() and does its work itself: the token header,
// the tracking of the reply, the deadline and the status check. Files are all checked before the
// request starts, so one bad file stops the message and nothing is sent in part.
QCoro::Task<QJsonObject> ChatwootApi::postAttachments(qint64 conversationId, QStringList filePaths,
                                                      QString content, bool isPrivate,
                                                      QString echoId, UploadProgress progress) {
    QNetworkAccessManager &connections = network();
    if (filePaths.isEmpty() || filePaths.size() > maxAttachmentsPerMessage)
        throw FileAccessError(
            tr("Uma mensagem leva de 1 a %1 arquivos.").arg(maxAttachmentsPerMessage));
    // The unique_ptrs close the files already opened if a later one throws. The handles stay open
    // and are the ones that get uploaded, so the files are not opened by path again for sending.
    std::vector<std::unique_ptr<QFile>> files;
    for (const QString &path : std::as_const(filePaths)) {
        auto file = std::make_unique<QFile>(path);
        // The file system's own text is English.
        if (!file->open(QIODevice::ReadOnly))
            throw FileAccessError(
                tr("Não foi possível ler o arquivo %1.").arg(QFileInfo(path).fileName()));
        // The limit is inclusive and applies to each file by itself, not to their sum.
        if (file->size() > maxAttachmentBytes)
            throw FileAccessError(tooLargeAttachment());
        files.push_back(std::move(file));
    }

    // Created after the file checks, so the exceptions above leave no form behind. It has no
    // parent yet: the reply becomes its owner once the request has been posted.
    auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    if (!content.isEmpty())
        form->append(textPart("content", content.toUtf8()));
    form->append(textPart("message_type", "outgoing"));
    form->append(textPart("private", isPrivate ? "true" : "false"));
    if (!echoId.isEmpty())
        form->append(textPart("echo_id", echoId.toUtf8()));
    // files and filePaths share their index: the loop above adds one file per path or throws.
    for (std::size_t i = 0; i < files.size(); ++i) {
        const QString &path = filePaths.at(qsizetype(i));
        // The server files the attachment as a picture, a voice note or a document by the type
        // declared here, so it must be the file's own: read from its content and its name.
        const QByteArray mimeType = QMimeDatabase().mimeTypeForFile(path).name().toLatin1();
        QHttpPart filePart;
        filePart.setHeader(QNetworkRequest::ContentDispositionHeader,
                           QByteArray("form-data; name=\"attachments[]\"; filename=") +
                               quotedParameter(QFileInfo(path).fileName()));
        filePart.setHeader(QNetworkRequest::ContentTypeHeader, mimeType);
        // release() hands over the raw file and leaves files[i] empty. QHttpPart does not own its
        // body device, so the device has to live as long as the upload reads from it; the form is
        // passed along for that reason.
        filePart.setBodyDevice(new SingleUseBody(files[i].release(), form));
        form->append(filePart);
    }

    QNetworkRequest request{
        QUrl(conversationPath(_acc(), conversationId) + QStringLiteral("/messages"))};
    // Takes the token from the first entry of _headers(), so that entry must remain the access
    // token. The form's Content-Type is not set here because Qt writes it itself, with the
    // boundary that separates the parts.
    request.setRawHeader(QByteArrayLiteral("api_access_token"), _headers().constFirst().second);

    // The lambda starts the upload when HttpExchange calls it. The deadline counts inactivity, not
    // total time, so a large file on a slow line may continue as long as data keeps moving.
    auto pending = HttpExchange::run(
        connections, request,
        [this, form, progress = std::move(progress)](QNetworkAccessManager &manager,
                                                     const QNetworkRequest &req) {
            QNetworkReply *reply = track(manager.post(req, form));
            // The form must exist until the reply has finished reading it, so it is tied to the
            // reply and deleted with it. This can only come after post(), which creates the reply.
            form->setParent(reply);
            // An empty callback is not connected. The reply is also the context object, so the
            // connection ends with it.
            if (progress)
                QObject::connect(reply, &QNetworkReply::uploadProgress, reply, progress);
            return reply;
        },
        deadlines().upload, token(), HttpExchange::Deadline::Inactivity);
    const HttpResult result = co_await pending;
    // Checked by hand because this request did not pass through send(). The accepted codes are
    // those a text message accepts: 200 and 201.
    if (result.status != 200 && result.status != 201)
        throw ApiException(
            Failure::coded(QStringLiteral("Falha ao enviar anexo (")).messageFor(result.status));
    co_return sentMessage(result);
}

// A background courtesy to the server: no HTTP status counts as an error, which is why the Failure
// is empty, and it has a deadline of its own.
QCoro::Task<> ChatwootApi::markRead(qint64 conversationId) {
    Call call = withBody(
        "POST", conversationPath(_acc(), conversationId) + QStringLiteral("/update_last_seen"),
        QByteArrayLiteral("{}"), Accepts::AnyStatus, {});
    call.deadline = deadlines().markRead;
    auto pending = send(std::move(call));
    co_await pending;
}

// Treated like markRead, with the same deadline and any status accepted, because a lost typing
// signal should not disturb the agent who is writing.
QCoro::Task<> ChatwootApi::setTyping(qint64 conversationId, bool on) {
    Call call = withBody(
        "POST", conversationPath(_acc(), conversationId) + QStringLiteral("/toggle_typing_status"),
        OrderedJson()
            .add(u"typing_status", on ? QStringLiteral("on") : QStringLiteral("off"))
            .add(u"is_private", false)
            .toJson(),
        Accepts::AnyStatus, {});
    call.deadline = deadlines().markRead;
    auto pending = send(std::move(call));
    co_await pending;
}

// The endpoint is called toggle, but the wanted status is named in the body, so the caller says
// where the conversation should end up and need not know its present state.
QCoro::Task<> ChatwootApi::toggleStatus(qint64 conversationId, QString status) {
    auto pending = send(withBody(
        "POST", conversationPath(_acc(), conversationId) + QStringLiteral("/toggle_status"),
        OrderedJson().add(u"status", status).toJson(), Accepts::AnySuccess,
        Failure::coded(QStringLiteral("Falha ao mudar status ("))));
    co_await pending;
}

namespace {

// A missing step on the way reads as an empty object and a missing id as 0, so 0 stands for
// "nobody assigned" and needs no separate check.
qint64 assigneeOf(const QJsonObject &conversation) {
    return conversation.value(QLatin1String("meta"))
        .toObject()
        .value(QLatin1String("assignee"))
        .toObject()
        .value(QLatin1String("id"))
        .toInteger();
}

} // namespace

// Reopens the conversation and tells whether that gave it to agentId. It compares the assignee
// before and after: for agent 7, going from 0 to 7 is true, while 3 to 3 is false. If 7 already
// had it, the answer is false without a second read.
QCoro::Task<bool> ChatwootApi::reopenTakesAssignee(qint64 conversationId, qint64 agentId) {
    // The reads only tell the agent something; the reopening alone decides success.
    std::optional<qint64> before;
    // A cancellation is passed on so that the method stops before reopening anything. Other
    // application errors leave before empty, and the reopening goes ahead.
    try {
        auto reading = conversation(conversationId);
        before = assigneeOf(co_await reading);
    } catch (const RequestCancelled &) {
        throw;
    } catch (const AppError &) {
    }
    // Outside the try blocks on purpose: a failure here is the failure of the whole operation and
    // must reach the caller.
    auto toggling = toggleStatus(conversationId, QStringLiteral("open"));
    co_await toggling;
    // An empty before means the first read failed, so no change can be claimed. That differs from
    // 0, a conversation without an assignee, which goes on to the second read.
    if (!before || *before == agentId)
        co_return false;
    // The conversation is already open at this point, so a failed read here ends in false and not
    // in an error that would look like a failed reopening.
    try {
        auto reading = conversation(conversationId);
        co_return assigneeOf(co_await reading) == agentId;
    } catch (const RequestCancelled &) {
        throw;
    } catch (const AppError &) {
    }
    co_return false;
}

// Uses the endpoint of toggleStatus but builds its own body, because snoozing also needs the time
// at which it ends.
QCoro::Task<> ChatwootApi::snooze(qint64 conversationId, QDateTime until) {
    // The API takes whole seconds, so the milliseconds are divided and the remainder dropped: 1999
    // ms becomes 1.
    auto pending = send(withBody(
        "POST", conversationPath(_acc(), conversationId) + QStringLiteral("/toggle_status"),
        OrderedJson()
            .add(u"status", QStringLiteral("snoozed"))
            .add(u"snoozed_until", until.toMSecsSinceEpoch() / 1000)
            .toJson(),
        Accepts::Ok, Failure::coded(QStringLiteral("Falha ao adiar ("))));
    co_await pending;
}

// Shares its endpoint with assignTeam; the key in the body decides whether an agent or a team is
// set. Only assignee_id is sent, so the request says nothing about the team.
QCoro::Task<> ChatwootApi::assign(qint64 conversationId, qint64 agentId) {
    auto pending = send(
        withBody("POST", conversationPath(_acc(), conversationId) + QStringLiteral("/assignments"),
                 OrderedJson().add(u"assignee_id", agentId).toJson(), Accepts::AnySuccess,
                 Failure::coded(QStringLiteral("Falha ao atribuir ("))));
    co_await pending;
}

// The counterpart of assign: it sends team_id alone and names no agent.
QCoro::Task<> ChatwootApi::assignTeam(qint64 conversationId, qint64 teamId) {
    auto pending = send(
        withBody("POST", conversationPath(_acc(), conversationId) + QStringLiteral("/assignments"),
                 OrderedJson().add(u"team_id", teamId).toJson(), Accepts::Ok,
                 Failure::coded(QStringLiteral("Falha ao transferir p/ fila ("))));
    co_await pending;
}

// Labels on a conversation are plain titles, not objects with ids, which is why this returns
// strings, as labels() does for the account.
QCoro::Task<QStringList> ChatwootApi::conversationLabels(qint64 conversationId) {
    auto pending = send(get(conversationPath(_acc(), conversationId) + QStringLiteral("/labels"),
                            Failure::fixed(QStringLiteral("Erro ao carregar marcadores."))));
    const HttpResult result = co_await pending;
    co_return payloadTextsOf(decode(result));
}

// Sends the complete list it is given, not a difference. An empty list travels as an empty array,
// so the key is present even then.
QCoro::Task<> ChatwootApi::setConversationLabels(qint64 conversationId, QStringList labels) {
    auto pending =
        send(withBody("POST", conversationPath(_acc(), conversationId) + QStringLiteral("/labels"),
                      OrderedJson().add(u"labels", textArray(labels)).toJson(), Accepts::Ok,
                      Failure::coded(QStringLiteral("Falha ao salvar marcadores ("))));
    co_await pending;
}

// The attributes are sent under custom_attributes exactly as given; their keys and value types are
// not checked here.
QCoro::Task<> ChatwootApi::updateConversationAttributes(qint64 conversationId,
                                                        QJsonObject attributes) {
    auto pending = send(withBody(
        "POST", conversationPath(_acc(), conversationId) + QStringLiteral("/custom_attributes"),
        OrderedJson().add(u"custom_attributes", attributes).toJson(), Accepts::Ok,
        Failure::coded(QStringLiteral("Falha ao salvar campos da conversa ("))));
    co_await pending;
}

// Returns the id of the new conversation. An empty sourceId is left out of the body, so the server
// receives no source at all instead of a blank one.
QCoro::Task<qint64> ChatwootApi::createConversation(qint64 contactId, qint64 inboxId,
                                                    QString sourceId) {
    OrderedJson body;
    body.add(u"inbox_id", inboxId).add(u"contact_id", contactId);
    if (!sourceId.isEmpty())
        body.add(u"source_id", sourceId);
    Call call =
        withBody("POST", _acc() + QStringLiteral("/conversations"), body.toJson(),
                 Accepts::OkOrCreated, Failure::coded(QStringLiteral("Falha ao criar conversa (")));
    call.deadline = deadlines().lists;
    auto pending = send(std::move(call));
    const HttpResult result = co_await pending;

    const QJsonObject reply = objectOf(decode(result));
    // The id may be at the top level or inside payload: {"id":12} and {"payload":{"id":12}} both
    // give 12.
    QJsonValue id = reply.value(QLatin1String("id"));
    if (id.isNull() || id.isUndefined())
        id = reply.value(QLatin1String("payload")).toObject().value(QLatin1String("id"));
    // Without an id there is no conversation to open; conversation 0 would be someone else's
    // nothing.
    const std::optional<qint64> created = JsonValues::integer(id);
    // Rejects an id that is not an integer as well as zero and negatives. The server has already
    // accepted the request by now, so this error means an unreadable answer, not a refused
    // creation.
    if (!created || *created <= 0)
        throw FormatError(QStringLiteral("Resposta do servidor em formato inesperado."));
    co_return *created;
}

// Filtering by a given agent goes through the filter endpoint, which takes its conditions in a
// POST body although nothing is changed. The page number stays in the address.
QCoro::Task<QList<QJsonObject>> ChatwootApi::conversationsByAgent(qint64 agentId, int page) {
    // Built as finished JSON and inserted with addRaw, which gives
    // {"payload":[{"attribute_key":"assignee_id", … "values":[7] … }]} for agent 7. The
    // query_operator joins a condition to the next one, so it is null for this single condition.
    const QByteArray condition = OrderedJson()
                                     .add(u"attribute_key", QStringLiteral("assignee_id"))
                                     .add(u"filter_operator", QStringLiteral("equal_to"))
                                     .add(u"values", QJsonArray{agentId})
                                     .add(u"query_operator", QJsonValue::Null)
                                     .toJson();
    Call call = withBody(
        "POST", _acc() + QStringLiteral("/conversations/filter?page=") + QString::number(page),
        OrderedJson().addRaw(u"payload", OrderedJson::array({condition})).toJson(), Accepts::Ok,
        Failure::fixed(QStringLiteral("Erro ao listar conversas do agente.")));
    call.deadline = deadlines().lists;
    auto pending = send(std::move(call));
    const HttpResult result = co_await pending;
    co_return payloadOf(decode(result));
}

// Adds the totals of two listings, so 3 open and 2 pending give 5. Conversations in other statuses
// are not counted.
QCoro::Task<qint64> ChatwootApi::countConversationsByLabel(QString label) {
    // QCoro tasks start running when they are created, so both requests are under way before the
    // first co_await and the waiting times overlap.
    auto open = conversations(QStringLiteral("all"), QStringLiteral("open"), label);
    auto pending = conversations(QStringLiteral("all"), QStringLiteral("pending"), label);
    const ConversationsPage openPage = co_await open;
    const ConversationsPage pendingPage = co_await pending;
    co_return openPage.all() + pendingPage.all();
}

// The send went through whatever its body: one that cannot be read gives an empty object, and
// the message comes with its live event or the next reload.
QJsonObject ChatwootApi::sentMessage(const HttpResult &result) {
    // Catches the format error alone; anything else still propagates. Callers must check the
    // status first, and must take an empty object as "sent, content unknown".
    try {
        return objectOf(decode(result));
    } catch (const FormatError &) {
        return {};
    }
}
