#pragma once

#include "contactable_inbox.h"
#include "conversations_page.h"
#include "http_exchange.h"
#include "messages_page.h"
#include "models/custom_field_def.h"
#include "models/message_template.h"
#include "notifications_page.h"
#include "profile_result.h"
#include "search_results.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

class QNetworkAccessManager;
class QNetworkReply;

// Total time until a reply of the REST client is complete. Tests shorten them; users have no
// setting.
struct ApiDeadlines {
    std::chrono::milliseconds markRead = std::chrono::seconds(15);
    std::chrono::milliseconds standard = std::chrono::seconds(20);
    std::chrono::milliseconds lists = std::chrono::seconds(25);
    // For an upload, the longest stretch with no byte moving rather than the total.
    std::chrono::milliseconds upload = std::chrono::seconds(60);
};

// The REST client of one account of one Chatwoot server. It keeps no state besides the three
// values it was built with; every operation is one request (or two) that stands alone, so any
// number may be in flight at once. Dropping a client abandons the requests it started: each of
// them ends with RequestCancelled on a later turn of the event loop, even one whose answer had
// already arrived, so an operation may use its client again after awaiting one of its requests.
class ChatwootApi : public QObject {
    Q_OBJECT
public:
    ChatwootApi(const QString &baseUrl, const QString &token, qint64 accountId,
                ApiDeadlines deadlines = {}, QObject *parent = nullptr);
    ~ChatwootApi() override;

    // A client for one screen: the same server, token and account over the same connections,
    // owned by `owner`, so that closing the screen aborts the requests the screen started.
    ChatwootApi *scopedTo(QObject *owner) const;

    const QString &baseUrl() const { return m_baseUrl; }
    qint64 accountId() const { return m_accountId; }

    // Headers of every request but the file upload, in order.
    QList<std::pair<QByteArray, QByteArray>> _headers() const;
    // The account path: base address, "/api/v1/accounts/" and the account id.
    QString _acc() const;
    // An address as typed turned into a base address.
    static QString _normalize(const QString &address);

    // Checks an address and a token against the profile endpoint. Fails with ApiException for
    // a missing connection, a refused token or another status, and FormatError for a body
    // that is not a profile.
    static QCoro::Task<ProfileResult>
    validate(QString address, QString token,
             std::chrono::milliseconds deadline = std::chrono::seconds(20));

    // The server's list pages are numbered from 1. A contacts page holds at most this many
    // rows, and a shorter one is the last; a conversations page holds as many as the server is
    // set to (25 unless changed), so a list learns that from its first page.
    static constexpr int contactsPerPage = 15;

    // Conversations and messages.
    QCoro::Task<ConversationsPage> conversations(QString assigneeType, QString status,
                                                 QString label = {},
                                                 std::optional<qint64> teamId = {}, int page = 1);
    // The three tabs' counts alone, with the same filters (a few bytes where a page is tens of
    // kilobytes): the page's meta, with no rows.
    QCoro::Task<ConversationsPage> conversationCounts(QString status,
                                                      std::optional<qint64> teamId = {});
    QCoro::Task<QJsonObject> conversation(qint64 conversationId);
    QCoro::Task<QList<QJsonObject>> messages(qint64 conversationId,
                                             std::optional<qint64> before = {});
    // The same page with what the index tells besides the messages.
    QCoro::Task<MessagesPage> messagesPage(qint64 conversationId,
                                           std::optional<qint64> before = {});
    QCoro::Task<> sendText(qint64 conversationId, QString content, bool isPrivate);
    // Sends an approved WhatsApp template, the one reply the channel takes past the customer's
    // 24 hours.
    QCoro::Task<> sendTemplate(qint64 conversationId, MessageTemplate chosen);
    // The approved templates of the conversation's inbox that can be sent as they are.
    QCoro::Task<QList<MessageTemplate>> messageTemplates(qint64 conversationId);
    // Sends a message the channel refused (status "failed") again; its new status comes as
    // message.updated.
    QCoro::Task<> retryMessage(qint64 conversationId, qint64 messageId);
    // The same carrying the client's `echoId`, which the server gives back in the message it
    // answers with and in its live event; the message created.
    QCoro::Task<QJsonObject> postText(qint64 conversationId, QString content, bool isPrivate,
                                      QString echoId);
    // Bytes of an upload sent so far and its total size; a total of 0 or less tells nothing
    // (Qt ends with a (0, 0) report once the reply is complete).
    using UploadProgress = std::function<void(qint64 sent, qint64 total)>;
    // The largest attachment the server takes.
    static constexpr qint64 maxAttachmentBytes = 40 * 1024 * 1024;
    // What the agent is told about a file above that size.
    static QString tooLargeAttachment();
    // Throws FileAccessError when the file cannot be read or is larger than the server takes,
    // before anything is sent. The upload fails when no byte moves for the upload deadline.
    // `progress`, when given, hears the upload's progress until the reply is complete; it must
    // not outlive what it captures (guard widgets with a QPointer).
    QCoro::Task<> sendAttachment(qint64 conversationId, QString filePath, bool isPrivate,
                                 UploadProgress progress = {});
    // The same carrying the client's `echoId` (see postText); the message created.
    QCoro::Task<QJsonObject> postAttachment(qint64 conversationId, QString filePath, bool isPrivate,
                                            QString echoId, UploadProgress progress = {});
    // The most files the server takes in one message.
    static constexpr int maxAttachmentsPerMessage = 15;
    // One message of several files (at most maxAttachmentsPerMessage) with `content`, when not
    // empty, as their caption. Every file is opened and its size checked before anything is
    // sent; the first that fails throws FileAccessError.
    QCoro::Task<QJsonObject> postAttachments(qint64 conversationId, QStringList filePaths,
                                             QString content, bool isPrivate, QString echoId,
                                             UploadProgress progress = {});
    QCoro::Task<> markRead(qint64 conversationId);
    // The agent is typing a reply (true) or stopped; the customer's side shows it.
    QCoro::Task<> setTyping(qint64 conversationId, bool on);
    QCoro::Task<> toggleStatus(qint64 conversationId, QString status);
    // Sets the conversation open and tells whether the server made `agentId` its assignee on
    // the way: newer servers do so when an agent (not an administrator) reopens a conversation,
    // and the reply does not say it, so the assignee is read before and after.
    QCoro::Task<bool> reopenTakesAssignee(qint64 conversationId, qint64 agentId);
    QCoro::Task<> snooze(qint64 conversationId, QDateTime until);
    QCoro::Task<> assign(qint64 conversationId, qint64 agentId);
    QCoro::Task<> assignTeam(qint64 conversationId, qint64 teamId);
    QCoro::Task<QStringList> conversationLabels(qint64 conversationId);
    QCoro::Task<> setConversationLabels(qint64 conversationId, QStringList labels);
    QCoro::Task<> updateConversationAttributes(qint64 conversationId, QJsonObject attributes);
    // The new conversation's id; FormatError when the reply carries none. `sourceId` is the
    // contact's in that inbox (from contactableInboxes); empty lets the server make it.
    QCoro::Task<qint64> createConversation(qint64 contactId, qint64 inboxId, QString sourceId);
    QCoro::Task<QList<QJsonObject>> conversationsByAgent(qint64 agentId, int page = 1);
    QCoro::Task<qint64> countConversationsByLabel(QString label);

    // Contacts and custom attributes.
    QCoro::Task<QJsonObject> contact(qint64 contactId);
    // The contact's conversations that the agent may see, newest activity first (the server
    // gives at most 20).
    QCoro::Task<QList<QJsonObject>> contactConversations(qint64 contactId);
    // The inboxes the agent may write to the contact on, each with the contact's source id
    // there. A server without the endpoint (404) gives the agent's inboxes with no source id.
    QCoro::Task<QList<ContactableInbox>> contactableInboxes(qint64 contactId);
    QCoro::Task<QList<QJsonObject>> searchContacts(QString text, int page = 1);
    // Conversations (by message text and contact), messages and contacts matching the text,
    // each section the server's first page. A server without the account-wide search (404)
    // gives conversations from the conversation search and contacts from the contact search.
    QCoro::Task<SearchResults> search(QString text);
    QCoro::Task<QList<QJsonObject>> listContacts(int page = 1);
    QCoro::Task<QList<QJsonObject>> filterContactsByLabel(QString label, int page = 1);
    QCoro::Task<qint64> countContactsByLabel(QString label);
    QCoro::Task<QStringList> contactLabels(qint64 contactId);
    QCoro::Task<> setContactLabels(qint64 contactId, QStringList labels);
    // The changes go out with their keys in the given order.
    QCoro::Task<> updateContact(qint64 contactId, QList<std::pair<QString, QJsonValue>> changes);
    QCoro::Task<> deleteContact(qint64 contactId);
    QCoro::Task<QList<CustomFieldDef>> customFields();
    static QByteArray _labelFilterBody(const QString &label);

    // Agents, teams, inboxes, labels, canned responses and availability.
    QCoro::Task<QList<QJsonObject>> agents();
    // The agents who may take conversations of all these inboxes: those who would see them.
    // A server without the endpoint (404) gives every agent of the account.
    QCoro::Task<QList<QJsonObject>> assignableAgents(QList<qint64> inboxIds);
    // Those of one conversation's inbox; every agent when its inbox cannot be read.
    QCoro::Task<QList<QJsonObject>> assignableAgentsFor(qint64 conversationId);
    QCoro::Task<> createAgent(QString name, QString email, QString role);
    QCoro::Task<> deleteAgent(qint64 agentId);
    QCoro::Task<QList<QJsonObject>> teams();
    QCoro::Task<QList<QJsonObject>> teamMembers(qint64 teamId);
    QCoro::Task<> setTeamMembers(qint64 teamId, QList<qint64> agentIds);
    QCoro::Task<QJsonObject> createTeam(QString name, QString description);
    QCoro::Task<> deleteTeam(qint64 teamId);
    QCoro::Task<QList<QJsonObject>> inboxes();
    QCoro::Task<QList<QJsonObject>> inboxMembers(qint64 inboxId);
    QCoro::Task<> setInboxMembers(qint64 inboxId, QList<qint64> agentIds);
    QCoro::Task<QStringList> labels();
    QCoro::Task<QList<QJsonObject>> labelsFull();
    QCoro::Task<> createLabel(QString title);
    QCoro::Task<> deleteLabel(qint64 labelId);
    QCoro::Task<QList<QJsonObject>> cannedResponses();
    QCoro::Task<> createCannedResponse(QString shortCode, QString content);
    QCoro::Task<> deleteCannedResponse(qint64 cannedResponseId);
    // The agent's availability in this account, or empty when the server does not say.
    QCoro::Task<QString> myAvailability();
    QCoro::Task<> setAvailability(QString availability);
    // The agent's notifications of the account, newest first; read one, or all at once.
    QCoro::Task<NotificationsPage> notifications();
    QCoro::Task<> markNotificationRead(qint64 notificationId);
    QCoro::Task<> markAllNotificationsRead();

    // A query value form-encoded: blanks as "+", everything but unreserved characters as
    // percent escapes of its UTF-8 bytes.
    static QString formEncode(const QString &value);

protected:
    enum class Accepts { Ok, OkOrCreated, OkOrNoContent, AnySuccess, AnyStatus };

    // The message of a refused status: a fixed sentence, or a prefix followed by the code and
    // ")." .
    struct Failure {
        QString text;
        bool withCode = false;
        static Failure fixed(QString sentence) { return {std::move(sentence), false}; }
        static Failure coded(QString prefix) { return {std::move(prefix), true}; }
        QString messageFor(int status) const;
        // With the server's own explanation after it, when it gave one.
        QString messageFor(int status, const std::optional<QString> &reason) const;
    };

    struct Call {
        QByteArray method;
        QString address;
        std::optional<QByteArray> body; // JSON text
        std::chrono::milliseconds deadline;
        Accepts accepts = Accepts::Ok;
        Failure failure;
    };

    // Sends the call with _headers() and checks its status; throws ApiException when the
    // status is refused (for a write, with the server's reason when it gives one), TokenRefused
    // when the server no longer accepts the token, TimeoutError or TransportError when no
    // reply arrives.
    QCoro::Task<HttpResult> send(Call call);

    // The reply body as JSON of any type (an object, an array, or a bare literal such as the
    // null some assignment replies carry). Throws FormatError for anything that is not JSON.
    static QJsonValue decode(const HttpResult &result);
    // Shapes of replies. Each throws FormatError when the JSON has another type.
    static QJsonObject objectOf(const QJsonValue &value);
    // The message a send created; empty when its body cannot be read.
    static QJsonObject sentMessage(const HttpResult &result);
    static QList<QJsonObject> objectsOf(const QJsonValue &array);
    // The "payload" array of an object; empty when absent or null.
    static QList<QJsonObject> payloadOf(const QJsonValue &reply);
    // A bare array, or an object with a "payload" array.
    static QList<QJsonObject> arrayOrPayloadOf(const QJsonValue &reply);
    static QStringList payloadTextsOf(const QJsonValue &reply);
    static QList<QJsonObject> searchSection(const QJsonObject &sections, const char *key);
    // Whole replies of single operations, decoded apart from their requests so that the
    // decoding can be exercised on its own. Each throws FormatError as the shapes above do.
    static ConversationsPage conversationsPageOf(const QJsonValue &reply);
    // The contact in "payload", or an empty object when the payload is null or absent.
    static QJsonObject contactOf(const QJsonValue &reply);
    static QList<CustomFieldDef> customFieldsOf(const QJsonValue &reply);
    static ProfileResult profileOf(const QJsonValue &reply);
    // The server's own explanation of a refusal: its "message", its "error", or the first of
    // its "errors" (a text, or an object's "message" or first text); nothing when the body
    // carries none or is not JSON.
    static std::optional<QString> serverReason(const HttpResult &result);
    // Whether a 401 says the token is not accepted at all, rather than that the action is not
    // allowed to it.
    static bool isTokenRefusal(const HttpResult &result);
    // Whether the profile, which any accepted token may read, refuses this token too.
    static QCoro::Task<bool> profileRefuses(QString baseUrl, QString token,
                                            std::chrono::milliseconds deadline);

    Call get(QString address, Failure failure) const;
    Call deletion(QString address, Accepts accepts, Failure failure) const;
    Call withBody(QByteArray method, QString address, QByteArray body, Accepts accepts,
                  Failure failure) const;

    const ApiDeadlines &deadlines() const { return m_deadlines; }
    // Throws RequestCancelled once the client that owns the connections is gone.
    QNetworkAccessManager &network() const;
    // Remembers a reply this client started, to abort it when the client goes.
    QNetworkReply *track(QNetworkReply *reply) const;
    const QString &token() const { return m_token; }

private:
    // A client over another client's connections.
    ChatwootApi(const ChatwootApi &shared, QObject *owner);

    static bool accepted(Accepts accepts, int status);

    QString m_baseUrl;
    QString m_token;
    qint64 m_accountId;
    ApiDeadlines m_deadlines;
    QPointer<QNetworkAccessManager> m_network;
    mutable QList<QPointer<QNetworkReply>> m_replies;
};
