#pragma once

#include <functional>

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// One account of the agent, every object in the JSON shape the server answers with.
// Pointers handed out by the lookups stay valid until the list they point into changes.
struct StandinAccount {
    qint64 id = 0;
    QString name;
    QList<QJsonObject> agents;                     // agent objects, sorted by name
    QList<QJsonObject> teams;                      // team objects ("is_member" for the agent)
    QHash<qint64, QList<qint64>> teamMembers;      // team id -> user ids
    QList<QJsonObject> inboxes;                    // inbox objects
    QHash<qint64, QList<qint64>> inboxMembers;     // inbox id -> user ids
    QList<QJsonObject> labels;                     // label objects
    QList<QJsonObject> cannedResponses;            // raw records
    QList<QJsonObject> customAttributeDefinitions; // contact and conversation models
    QList<QJsonObject> contacts;                   // REST contact shape, with contact_inboxes
    QHash<qint64, QStringList> contactLabels;      // contact id -> label titles
    QList<QJsonObject> notifications;              // the agent's, oldest first ("read_at" null)
    QList<QJsonObject> conversations;              // REST conversation shape
    QHash<qint64, QList<QJsonObject>> messages;    // conversation id -> REST messages, oldest first

    QJsonObject *agent(qint64 userId);
    QJsonObject *team(qint64 id);
    QJsonObject *inbox(qint64 id);
    QJsonObject *label(qint64 id);
    QJsonObject *contact(qint64 id);
    QJsonObject *conversation(qint64 displayId); // ids of conversations are display ids
    // The agents among these user ids, in the order of the agent list; whether all are agents.
    QList<QJsonObject> agentsAmong(const QList<qint64> &userIds) const;
    bool hasAgents(const QList<qint64> &userIds);
    // The contact's link to the conversation's inbox ({source_id, inbox}); empty if none.
    QJsonObject contactInbox(const QJsonObject &conversation);
};

// Removes the object with this id from a list; false when there is none.
bool removeById(QList<QJsonObject> &objects, qint64 id);

// Everything the stand-in server knows: the agent's profile and the agent's accounts.
class StandinData {
public:
    QJsonObject profile; // as GET /api/v1/profile answers; access_token is filled in when served
    QList<StandinAccount> accounts;
    QString mediaOrigin; // "http://127.0.0.1:<port>", in front of every attachment address
    // Where Active Storage keeps the files once redirectMediaThroughStorage() was called
    // (another host, as S3 or GCS are); empty: the server serves them itself under /media/.
    QString storageOrigin;
    // Rows of a conversation list page; the server reads it from CONVERSATION_RESULTS_PER_PAGE.
    qsizetype conversationsPerPage = 25;
    qint64 nextMessageId = 1;
    qint64 nextAttachmentId = 1;
    QHash<QString, QByteArray> uploads; // media file name -> the bytes an agent uploaded
    // Replies stored and answered as sent that the channel will refuse (see StandinDelivery).
    struct Undelivered {
        qint64 accountId = 0;
        qint64 conversationId = 0;
        qint64 messageId = 0;
    };
    QList<Undelivered> undelivered;

    // Told of every server event a write causes (account id, event name, data), as the real
    // server broadcasts it on the cable. The server wires it to the cable.
    std::function<void(qint64 accountId, const QString &event, const QJsonObject &data)> onEvent;

    StandinAccount *account(qint64 id);
    // Unix seconds of the wall clock: writes happen now, whatever clock the demo data used.
    static qint64 now();
    // The next free id for a kind of object whose ids are unique across accounts.
    qint64 nextId(QList<QJsonObject> StandinAccount::*objects) const;
    // Hands an event to onEvent, if set, with "account_id" added to its data.
    void emitEvent(qint64 accountId, const QString &event, QJsonObject data) const;

    // Appends a message (REST shape) to a conversation, with the next message id unless it
    // has one, and refreshes the conversation. Returns the message as stored.
    QJsonObject addMessage(StandinAccount &account, qint64 conversationId, QJsonObject message);
    // Recomputes what a conversation derives from its messages: the latest message, the last
    // activity, the agent's unread count, first reply and waiting times.
    void refreshConversation(StandinAccount &account, QJsonObject &conversation) const;

    // A message in the cable shape, with the summary of its conversation.
    QJsonObject cableMessage(StandinAccount &account, const QJsonObject &conversation,
                             const QJsonObject &message) const;
    // A conversation in the cable shape: the data of the conversation events.
    QJsonObject cableConversation(StandinAccount &account, const QJsonObject &conversation) const;

    // The address under which the server serves a generated media file.
    QString mediaUrl(const QString &fileName) const;
    // Moves every attachment address to a new origin (the port is known only after listen).
    void setMediaOrigin(const QString &origin);
    // Makes every attachment address, present and to come, one of Active Storage's: on the
    // server's own origin, answered with a 302 to the file at `storage` (another port), which
    // needs no token.
    void redirectMediaThroughStorage(const QString &storage);
};
