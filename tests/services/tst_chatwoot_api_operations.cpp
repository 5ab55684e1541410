#include "services/api_errors.h"
#include "services/chatwoot_api.h"
#include "standin_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include "common/await_task.h"

#include <functional>

using namespace std::chrono_literals;

namespace {

// Packs the objects into one JSON array, so an empty list becomes "[]" and stays distinct from an
// error text. Keys come out in the sorted order QJsonObject keeps, so expected results list them
// alphabetically, as in {"id":2,"short_code":"oi"}.
QString render(const QList<QJsonObject> &objects) {
    QJsonArray array;
    for (const QJsonObject &object : objects)
        array.append(object);
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// Compact output has no spaces or line breaks, which lets the table write the expected object as
// one short literal; an empty object gives "{}".
QString render(const QJsonObject &object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Joins the items with a bar: the label reply ["vip",3] is expected as "vip|3". An empty list and
// a list holding one empty string both give "", so this text can't tell them apart.
QString render(const QStringList &texts) {
    return texts.join(u'|');
}
// Serves the operations that return an id or a count, such as a new conversation's id 77, expected
// as "77".
QString render(qint64 number) {
    return QString::number(number);
}
// Passes text through unchanged, so that outcome() can call render() on a QString result just as
// on the other types.
QString render(const QString &text) {
    return text;
}

// Puts the list and the three counters on one line, so a single comparison covers the whole page.
// A page holding conversation 12 with counts 1, 2 and 3 reads: [{"id":12}] mine=1 unassigned=2
// all=3.
QString render(const ConversationsPage &page) {
    return QStringLiteral("%1 mine=%2 unassigned=%3 all=%4")
        .arg(render(page.list))
        .arg(page.mine())
        .arg(page.unassigned())
        .arg(page.all());
}

// Writes seven columns per definition, separated by semicolons, with a bar between definitions.
// Empty columns are kept, so a missing value shows up as two adjacent separators: the definition
// that has only the key "plan" is expected as "plan;plan;;text;;;", meaning the display name falls
// back to the key, the type to "text", and neither the contact nor the conversation test holds.
QString render(const QList<CustomFieldDef> &fields) {
    QStringList parts;
    for (const CustomFieldDef &f : fields)
        parts << QStringList{f.attributeKey,
                             f.displayName,
                             f.attributeModel,
                             f.displayType,
                             f.allowedValues.join(u','),
                             f.isContact() ? "contact" : "",
                             f.isConversation() ? "conversation" : ""}
                     .join(u';');
    return parts.join(u'|');
}

// What an operation ended with, as text: its result, or the error kind and message.
template <typename T> QString outcome(QCoro::Task<T> task) {
    // Only exceptions that come out of awaiting the task become text; the task itself was created
    // by the caller, before this block. Handlers are tried from top to bottom, so a type that also
    // matches AppError needs its own handler above that one. Other exception types pass through to
    // the test.
    try {
        // A void operation has no value to hand to render(), so the choice has to be made at
        // compile time; success is then reported as "done".
        if constexpr (std::is_void_v<T>) {
            TestAwait::await(std::move(task));
            return QStringLiteral("done");
        } else {
            // The overload is picked by the task's result type. A new result type needs its
            // render() declared above this template, because overloads in this unnamed namespace
            // are found only if they are visible at this point. The task can't be copied, hence
            // the move.
            return render(TestAwait::await(std::move(task)));
        }
    } catch (const ApiException &e) {
        // The message follows the prefix unchanged, so the error rows in the table pin the exact
        // wording shown to the user, including the status number where there is one.
        return "ApiException: " + e.message();
    } catch (const FormatError &) {
        // Carries no message, so rows that expect a reply of the wrong shape check only the kind
        // of error.
        return QStringLiteral("FormatError");
    } catch (const AppError &e) {
        // Covers failures that aren't a server's refusal, such as a missing or too large
        // attachment, which are reported before a status code exists.
        return "AppError: " + e.message();
    }
}

using Operation = std::function<QString(ChatwootApi &)>;

// One operation: what the stand-in answers, what it must have received, what the caller gets.
struct Case {
    // Becomes the data row's tag in the test output. It's a bare pointer, so it has to refer to a
    // string literal or something else that outlives the list.
    const char *name;
    // Performs the operation to its end and returns the text from outcome(), so the test body
    // needs no knowledge of the result type.
    Operation run;
    // Status and reply together form the canned answer. Which status counts as success differs by
    // operation: 201 is fine for sending text but is a refusal for snoozing, and marking as read
    // ignores even a 500.
    int status;
    QByteArray reply;
    QByteArray method;
    QString path; // under the account path unless it starts with "/api/v1/profile"
    // The raw query in its encoded form, without the question mark. It's compared byte for byte,
    // so the order of the parameters matters as well as their values.
    QByteArray query;
    // The exact bytes, so key order counts. It stays empty for GET and DELETE rows, while marking
    // as read has to post "{}".
    QByteArray body;
    // What outcome() must return: "done" for a void success, a rendered value, or an error prefix
    // with its message.
    QString result;
};

// Hides the result type, so that rows with different ones fit in one list. T is written out in
// each row because it can't be deduced from a lambda through std::function. Arguments converted
// inside a row's lambda, such as "me" to a string, are destroyed when the lambda returns its task,
// so an operation needs its own copy of whatever it uses after its first suspension.
template <typename T> Operation op(std::function<QCoro::Task<T>(ChatwootApi &)> call) {
    return [call](ChatwootApi &api) { return outcome(call(api)); };
}

// The three counts differ from each other, so a page that mixed up two of them would render
// differently and fail.
const QByteArray conversationsReply = "{\"data\":{\"meta\":{\"mine_count\":1,\"unassigned_count\":"
                                      "2,\"all_count\":3},\"payload\":[{\"id\":12}]}}";
// Three definitions, from sparse to full: one with only a key, to show the defaults; a contact
// list whose values mix a number and a string, expected as "1,b"; and a conversation field of type
// number without a display name.
const QByteArray fieldDefinitions =
    "[{\"attribute_key\":\"plan\"},{\"attribute_key\":\"vip\",\"attribute_display_name\":\"VIP\","
    "\"attribute_model\":\"contact_attribute\",\"attribute_display_type\":\"list\",\"attribute_"
    "values\":[1,\"b\"]},{\"attribute_key\":\"pedido\",\"attribute_model\":\"conversation_"
    "attribute\",\"attribute_display_type\":\"number\"}]";
// The request body shared by the rows that filter and count contacts by label. Both operations
// have to send the same condition; they differ in the query, where filtering adds a page and
// counting adds nothing.
const QByteArray labelFilter =
    "{\"payload\":[{\"attribute_key\":\"labels\",\"filter_operator\":\"equal_to\",\"values\":["
    "\"cliente vip\"],\"query_operator\":null}]}";

// Builds the whole table anew on each call. The data function and the test function each call it
// and meet only through an index, so the order of the rows must not depend on anything that
// changes between calls.
QList<Case> cases() {
    using Api = ChatwootApi;
    // Rows are filled by position: name, operation, status, reply, method, path, query, body,
    // result. For "assign", the server answers 200 with null, and must have received a POST to
    // /conversations/12/assignments with no query and the body {"assignee_id":7}; the caller gets
    // "done". Since all but the name and operation are plain text or a number, two swapped fields
    // can still compile.
    return {
        // Conversations and messages.
        {"conversations mine open",
         op<ConversationsPage>([](Api &a) { return a.conversations("me", "open"); }), 200,
         conversationsReply, "GET", "/conversations", "assignee_type=me&status=open&page=1", "",
         "[{\"id\":12}] mine=1 unassigned=2 all=3"},
        {"conversations label and team", op<ConversationsPage>([](Api &a) {
             // The label is encoded as UTF-8 with a plus for the space, so "pós venda" becomes
             // p%C3%B3s+venda, while the brackets in labels[] stay as they are. The optional label
             // and team go between the status and the page. The reply "{}" has neither data nor
             // counts and must read as an empty page, not as an error.
             return a.conversations("all", "pending", "pós venda", 4);
         }),
         200, "{}", "GET", "/conversations",
         "assignee_type=all&status=pending&labels[]=p%C3%B3s+venda&team_id=4&page=1", "",
         "[] mine=0 unassigned=0 all=0"},
        {"conversations empty label", op<ConversationsPage>([](Api &a) {
             // An empty label drops the labels[] parameter altogether instead of sending it blank.
             // A null "data" is read like a missing one, in contrast to the row further down where
             // the whole body is an array and a FormatError is expected.
             return a.conversations("unassigned", "resolved", "");
         }),
         200, "{\"data\":null}", "GET", "/conversations",
         "assignee_type=unassigned&status=resolved&page=1", "", "[] mine=0 unassigned=0 all=0"},
        {"conversations page 3",
         op<ConversationsPage>([](Api &a) { return a.conversations("me", "open", {}, {}, 3); }),
         200, conversationsReply, "GET", "/conversations", "assignee_type=me&status=open&page=3",
         "", "[{\"id\":12}] mine=1 unassigned=2 all=3"},
        {"conversations refused",
         op<ConversationsPage>([](Api &a) { return a.conversations("me", "open"); }), 500, "{}",
         "GET", "/conversations", "assignee_type=me&status=open&page=1", "",
         "ApiException: Erro ao listar conversas (500)."},
        {"conversations array body",
         op<ConversationsPage>([](Api &a) { return a.conversations("me", "open"); }), 200, "[]",
         "GET", "/conversations", "assignee_type=me&status=open&page=1", "", "FormatError"},
        {"conversation", op<QJsonObject>([](Api &a) { return a.conversation(12); }), 200,
         "{\"id\":12,\"status\":\"open\"}", "GET", "/conversations/12", "", "",
         "{\"id\":12,\"status\":\"open\"}"},
        {"conversation refused", op<QJsonObject>([](Api &a) { return a.conversation(12); }), 404,
         "{}", "GET", "/conversations/12", "", "", "ApiException: Erro ao carregar conversa."},
        {"messages", op<QList<QJsonObject>>([](Api &a) { return a.messages(12); }), 200,
         "{\"meta\":{},\"payload\":[{\"id\":1},{\"id\":2}]}", "GET", "/conversations/12/messages",
         "", "", "[{\"id\":1},{\"id\":2}]"},
        {"messages before", op<QList<QJsonObject>>([](Api &a) { return a.messages(12, 120); }), 200,
         "[{\"id\":3}]", "GET", "/conversations/12/messages", "before=120", "", "[{\"id\":3}]"},
        {"messages odd shape", op<QList<QJsonObject>>([](Api &a) { return a.messages(12); }), 200,
         "{\"payload\":{}}", "GET", "/conversations/12/messages", "", "", "[]"},
        {"messages refused", op<QList<QJsonObject>>([](Api &a) { return a.messages(12); }), 401,
         "{}", "GET", "/conversations/12/messages", "", "",
         "ApiException: Erro ao carregar mensagens (401)."},
        {"send text", op<void>([](Api &a) { return a.sendText(12, "Olá \"você\"", true); }), 201,
         "{}", "POST", "/conversations/12/messages", "",
         "{\"content\":\"Olá \\\"você\\\"\",\"message_type\":\"outgoing\",\"private\":true}",
         "done"},
        {"send text refused", op<void>([](Api &a) { return a.sendText(12, "x", false); }), 422,
         "{}", "POST", "/conversations/12/messages", "",
         "{\"content\":\"x\",\"message_type\":\"outgoing\",\"private\":false}",
         "ApiException: Falha ao enviar (422)."},
        {"mark read ignores status", op<void>([](Api &a) { return a.markRead(12); }), 500, "",
         "POST", "/conversations/12/update_last_seen", "", "{}", "done"},
        {"toggle status", op<void>([](Api &a) { return a.toggleStatus(12, "resolved"); }), 200,
         "{}", "POST", "/conversations/12/toggle_status", "", "{\"status\":\"resolved\"}", "done"},
        {"toggle status refused", op<void>([](Api &a) { return a.toggleStatus(12, "resolved"); }),
         403, "{}", "POST", "/conversations/12/toggle_status", "", "{\"status\":\"resolved\"}",
         "ApiException: Falha ao mudar status (403)."},
        {"snooze drops the fraction", op<void>([](Api &a) {
             // The server gets whole seconds: 1718100000999 ms must be sent as 1718100000, not
             // rounded up to 1718100001. The refused row after this one uses the epoch itself,
             // which has to go out as 0 rather than be treated as absent.
             return a.snooze(12, QDateTime::fromMSecsSinceEpoch(1718100000999));
         }),
         200, "{}", "POST", "/conversations/12/toggle_status", "",
         "{\"status\":\"snoozed\",\"snoozed_until\":1718100000}", "done"},
        {"snooze refused",
         op<void>([](Api &a) { return a.snooze(12, QDateTime::fromMSecsSinceEpoch(0)); }), 201,
         "{}", "POST", "/conversations/12/toggle_status", "",
         "{\"status\":\"snoozed\",\"snoozed_until\":0}", "ApiException: Falha ao adiar (201)."},
        {"assign", op<void>([](Api &a) { return a.assign(12, 7); }), 200, "null", "POST",
         "/conversations/12/assignments", "", "{\"assignee_id\":7}", "done"},
        {"assign refused", op<void>([](Api &a) { return a.assign(12, 7); }), 404, "{}", "POST",
         "/conversations/12/assignments", "", "{\"assignee_id\":7}",
         "ApiException: Falha ao atribuir (404)."},
        {"assign team", op<void>([](Api &a) { return a.assignTeam(12, 2); }), 200, "{}", "POST",
         "/conversations/12/assignments", "", "{\"team_id\":2}", "done"},
        {"assign team refused", op<void>([](Api &a) { return a.assignTeam(12, 2); }), 422, "{}",
         "POST", "/conversations/12/assignments", "", "{\"team_id\":2}",
         "ApiException: Falha ao transferir p/ fila (422)."},
        {"conversation labels", op<QStringList>([](Api &a) { return a.conversationLabels(12); }),
         200, "{\"payload\":[\"vip\",3]}", "GET", "/conversations/12/labels", "", "", "vip|3"},
        {"set conversation labels", op<void>([](Api &a) {
             // The labels go out as one complete list in the order given. The next row passes an
             // empty list, which must be sent as "labels":[] and not skipped, since that's how the
             // labels are cleared.
             return a.setConversationLabels(12, {"vip", "atraso"});
         }),
         200, "{}", "POST", "/conversations/12/labels", "", "{\"labels\":[\"vip\",\"atraso\"]}",
         "done"},
        {"clear conversation labels",
         op<void>([](Api &a) { return a.setConversationLabels(12, {}); }), 500, "{}", "POST",
         "/conversations/12/labels", "", "{\"labels\":[]}",
         "ApiException: Falha ao salvar marcadores (500)."},
        {"conversation attributes", op<void>([](Api &a) {
             // The values are wrapped in a custom_attributes object and keep their JSON type: 42
             // stays a number. With no values, as in the refused row, the wrapper is still sent,
             // with an empty object inside.
             return a.updateConversationAttributes(12, QJsonObject{{"pedido", 42}});
         }),
         200, "{}", "POST", "/conversations/12/custom_attributes", "",
         "{\"custom_attributes\":{\"pedido\":42}}", "done"},
        {"conversation attributes refused",
         op<void>([](Api &a) { return a.updateConversationAttributes(12, {}); }), 400, "{}", "POST",
         "/conversations/12/custom_attributes", "", "{\"custom_attributes\":{}}",
         "ApiException: Falha ao salvar campos da conversa (400)."},
        {"create conversation",
         op<qint64>([](Api &a) { return a.createConversation(31, 3, "a1b2"); }), 200, "{\"id\":77}",
         "POST", "/conversations", "", "{\"inbox_id\":3,\"contact_id\":31,\"source_id\":\"a1b2\"}",
         "77"},
        {"create conversation id in payload",
         op<qint64>([](Api &a) { return a.createConversation(31, 3, ""); }), 201,
         "{\"payload\":{\"id\":78}}", "POST", "/conversations", "",
         "{\"inbox_id\":3,\"contact_id\":31}", "78"},
        {"create conversation without id",
         op<qint64>([](Api &a) { return a.createConversation(31, 3, ""); }), 200, "{}", "POST",
         "/conversations", "", "{\"inbox_id\":3,\"contact_id\":31}", "FormatError"},
        {"create conversation refused",
         op<qint64>([](Api &a) { return a.createConversation(31, 3, ""); }), 422, "{}", "POST",
         "/conversations", "", "{\"inbox_id\":3,\"contact_id\":31}",
         "ApiException: Falha ao criar conversa (422)."},
        {"conversations by agent",
         op<QList<QJsonObject>>([](Api &a) { return a.conversationsByAgent(7); }), 200,
         "{\"meta\":{},\"payload\":[{\"id\":5}]}", "POST", "/conversations/filter", "page=1",
         "{\"payload\":[{\"attribute_key\":\"assignee_id\",\"filter_operator\":\"equal_to\","
         "\"values\":[7],\"query_operator\":null}]}",
         "[{\"id\":5}]"},
        {"conversations by agent page 2",
         op<QList<QJsonObject>>([](Api &a) { return a.conversationsByAgent(7, 2); }), 200,
         "{\"meta\":{},\"payload\":[]}", "POST", "/conversations/filter", "page=2",
         "{\"payload\":[{\"attribute_key\":\"assignee_id\",\"filter_operator\":\"equal_to\","
         "\"values\":[7],\"query_operator\":null}]}",
         "[]"},
        {"conversations by agent refused",
         op<QList<QJsonObject>>([](Api &a) { return a.conversationsByAgent(7); }), 422, "{}",
         "POST", "/conversations/filter", "page=1",
         "{\"payload\":[{\"attribute_key\":\"assignee_id\",\"filter_operator\":\"equal_to\","
         "\"values\":[7],\"query_operator\":null}]}",
         "ApiException: Erro ao listar conversas do agente."},

        // Contacts and custom attributes.
        {"contact", op<QJsonObject>([](Api &a) { return a.contact(31); }), 200,
         "{\"payload\":{\"id\":31}}", "GET", "/contacts/31", "", "", "{\"id\":31}"},
        {"contact without payload", op<QJsonObject>([](Api &a) { return a.contact(31); }), 200,
         "{}", "GET", "/contacts/31", "", "", "{}"},
        {"contact payload not an object", op<QJsonObject>([](Api &a) { return a.contact(31); }),
         200, "{\"payload\":[]}", "GET", "/contacts/31", "", "", "FormatError"},
        {"contact refused", op<QJsonObject>([](Api &a) { return a.contact(31); }), 404, "{}", "GET",
         "/contacts/31", "", "", "ApiException: Erro ao carregar contato."},
        {"search contacts",
         op<QList<QJsonObject>>([](Api &a) { return a.searchContacts("João da Silva&"); }), 200,
         "{\"meta\":{},\"payload\":[{\"id\":1}]}", "GET", "/contacts/search",
         "q=Jo%C3%A3o+da+Silva%26&page=1", "", "[{\"id\":1}]"},
        {"search contacts page 2",
         op<QList<QJsonObject>>([](Api &a) { return a.searchContacts("ana", 2); }), 200,
         "{\"meta\":{\"current_page\":\"2\"},\"payload\":[{\"id\":16}]}", "GET", "/contacts/search",
         "q=ana&page=2", "", "[{\"id\":16}]"},
        {"search contacts refused",
         op<QList<QJsonObject>>([](Api &a) { return a.searchContacts("x"); }), 422, "{}", "GET",
         "/contacts/search", "q=x&page=1", "", "ApiException: Erro ao buscar contatos."},
        {"list contacts", op<QList<QJsonObject>>([](Api &a) { return a.listContacts(); }), 200,
         "{\"payload\":[]}", "GET", "/contacts", "page=1&sort=-last_activity_at", "", "[]"},
        {"list contacts page 4", op<QList<QJsonObject>>([](Api &a) { return a.listContacts(4); }),
         200, "{\"meta\":{\"current_page\":\"4\"},\"payload\":[]}", "GET", "/contacts",
         "page=4&sort=-last_activity_at", "", "[]"},
        {"list contacts refused", op<QList<QJsonObject>>([](Api &a) { return a.listContacts(); }),
         500, "{}", "GET", "/contacts", "page=1&sort=-last_activity_at", "",
         "ApiException: Erro ao listar contatos."},
        {"filter contacts by label",
         op<QList<QJsonObject>>([](Api &a) { return a.filterContactsByLabel("cliente vip"); }), 200,
         "{\"payload\":[{\"id\":2}]}", "POST", "/contacts/filter", "page=1", labelFilter,
         "[{\"id\":2}]"},
        {"filter contacts page 2",
         op<QList<QJsonObject>>([](Api &a) { return a.filterContactsByLabel("cliente vip", 2); }),
         200, "{\"payload\":[{\"id\":3}]}", "POST", "/contacts/filter", "page=2", labelFilter,
         "[{\"id\":3}]"},
        {"filter contacts refused",
         op<QList<QJsonObject>>([](Api &a) { return a.filterContactsByLabel("cliente vip"); }), 422,
         "{}", "POST", "/contacts/filter", "page=1", labelFilter,
         "ApiException: Erro ao filtrar contatos."},
        {"count contacts by label",
         op<qint64>([](Api &a) { return a.countContactsByLabel("cliente vip"); }), 200,
         "{\"meta\":{\"count\":9},\"payload\":[]}", "POST", "/contacts/filter", "", labelFilter,
         "9"},
        {"count contacts refused",
         op<qint64>([](Api &a) { return a.countContactsByLabel("cliente vip"); }), 403, "{}",
         "POST", "/contacts/filter", "", labelFilter,
         "ApiException: Erro ao contar contatos (403)."},
        {"contact labels", op<QStringList>([](Api &a) { return a.contactLabels(31); }), 200,
         "{\"payload\":[\"vip\"]}", "GET", "/contacts/31/labels", "", "", "vip"},
        {"contact labels refused", op<QStringList>([](Api &a) { return a.contactLabels(31); }), 500,
         "{}", "GET", "/contacts/31/labels", "", "",
         "ApiException: Erro ao carregar marcadores do contato."},
        {"set contact labels", op<void>([](Api &a) {
             // Given out of alphabetical order on purpose of the check: "b" must still precede "a"
             // in the body, so sorting the labels on the way would fail here.
             return a.setContactLabels(31, {"b", "a"});
         }),
         200, "{}", "POST", "/contacts/31/labels", "", "{\"labels\":[\"b\",\"a\"]}", "done"},
        {"update contact keeps key order", op<void>([](Api &a) {
             // The fields have to arrive in the order written here, which a QJsonObject would not
             // keep, as it sorts its keys and would put custom_attributes first. The null email
             // must be sent as an explicit null, not left out.
             return a.updateContact(31, {{"name", "Bia"},
                                         {"phone_number", "+5511999990000"},
                                         {"email", QJsonValue::Null},
                                         {"custom_attributes", QJsonObject{{"plano", "ouro"}}}});
         }),
         200, "{}", "PUT", "/contacts/31", "",
         "{\"name\":\"Bia\",\"phone_number\":\"+5511999990000\",\"email\":null,\"custom_"
         "attributes\":{\"plano\":\"ouro\"}}",
         "done"},
        {"update contact refused", op<void>([](Api &a) {
             // Here the server's own message is appended to the local text and status. Creating an
             // agent follows another rule, shown by its rows below: a message found in "message",
             // "error" or "errors" replaces the local text entirely, and only a body that isn't
             // JSON brings back the text with the status.
             return a.updateContact(31, {{"name", "Bia"}});
         }),
         422, "{\"message\":\"Phone number is invalid\"}", "PUT", "/contacts/31", "",
         "{\"name\":\"Bia\"}",
         "ApiException: Falha ao salvar contato (422): Phone number is invalid"},
        {"delete contact", op<void>([](Api &a) { return a.deleteContact(31); }), 204, "", "DELETE",
         "/contacts/31", "", "", "done"},
        {"delete contact refused", op<void>([](Api &a) { return a.deleteContact(31); }), 422, "{}",
         "DELETE", "/contacts/31", "", "", "ApiException: Falha ao excluir contato (422)."},
        {"custom fields", op<QList<CustomFieldDef>>([](Api &a) { return a.customFields(); }), 200,
         fieldDefinitions, "GET", "/custom_attribute_definitions", "", "",
         "plan;plan;;text;;;|vip;VIP;contact_attribute;list;1,b;contact;|pedido;pedido;"
         "conversation_attribute;number;;;conversation"},
        {"custom fields not an array",
         op<QList<CustomFieldDef>>([](Api &a) { return a.customFields(); }), 200,
         "{\"payload\":[]}", "GET", "/custom_attribute_definitions", "", "", "FormatError"},
        {"custom fields refused",
         op<QList<CustomFieldDef>>([](Api &a) { return a.customFields(); }), 401, "{}", "GET",
         "/custom_attribute_definitions", "", "", "ApiException: Erro ao carregar campos."},

        // Directory and administration.
        {"agents", op<QList<QJsonObject>>([](Api &a) { return a.agents(); }), 200, "[{\"id\":7}]",
         "GET", "/agents", "", "", "[{\"id\":7}]"},
        {"agents as object", op<QList<QJsonObject>>([](Api &a) { return a.agents(); }), 200,
         "{\"payload\":[]}", "GET", "/agents", "", "", "FormatError"},
        {"agents refused", op<QList<QJsonObject>>([](Api &a) { return a.agents(); }), 401, "{}",
         "GET", "/agents", "", "", "ApiException: Erro ao listar agentes."},
        {"create agent",
         op<void>([](Api &a) { return a.createAgent("Caio", "caio@x.com", "agent"); }), 200, "{}",
         "POST", "/agents", "", "{\"name\":\"Caio\",\"email\":\"caio@x.com\",\"role\":\"agent\"}",
         "done"},
        {"create agent server message",
         op<void>([](Api &a) { return a.createAgent("Caio", "caio@x.com", "agent"); }), 422,
         "{\"message\":\"Email has already been taken\",\"attributes\":[\"email\"]}", "POST",
         "/agents", "", "{\"name\":\"Caio\",\"email\":\"caio@x.com\",\"role\":\"agent\"}",
         "ApiException: Email has already been taken"},
        {"create agent over the plan's limit",
         op<void>([](Api &a) { return a.createAgent("Caio", "caio@x.com", "agent"); }), 402,
         "{\"error\":\"Account limit exceeded. Please purchase more licenses\"}", "POST", "/agents",
         "", "{\"name\":\"Caio\",\"email\":\"caio@x.com\",\"role\":\"agent\"}",
         "ApiException: Account limit exceeded. Please purchase more licenses"},
        {"create agent with a list of errors",
         op<void>([](Api &a) { return a.createAgent("Caio", "caio@x.com", "agent"); }), 422,
         "{\"errors\":[{\"field\":\"email\",\"message\":\"is invalid\"}]}", "POST", "/agents", "",
         "{\"name\":\"Caio\",\"email\":\"caio@x.com\",\"role\":\"agent\"}",
         "ApiException: is invalid"},
        {"create agent with errors by field",
         op<void>([](Api &a) { return a.createAgent("Caio", "caio@x.com", "agent"); }), 422,
         "{\"errors\":{\"email\":[\"<b>já em uso</b>\"]}}", "POST", "/agents", "",
         "{\"name\":\"Caio\",\"email\":\"caio@x.com\",\"role\":\"agent\"}",
         "ApiException: <b>já em uso</b>"},
        {"create agent not JSON",
         op<void>([](Api &a) { return a.createAgent("Caio", "caio@x.com", "agent"); }), 500,
         "<html>", "POST", "/agents", "",
         "{\"name\":\"Caio\",\"email\":\"caio@x.com\",\"role\":\"agent\"}",
         "ApiException: Falha ao adicionar agente (500)."},
        {"delete agent", op<void>([](Api &a) { return a.deleteAgent(7); }), 200, "", "DELETE",
         "/agents/7", "", "", "done"},
        {"delete agent refused", op<void>([](Api &a) { return a.deleteAgent(7); }), 401, "{}",
         "DELETE", "/agents/7", "", "", "ApiException: Falha ao remover agente (401)."},
        {"teams array", op<QList<QJsonObject>>([](Api &a) { return a.teams(); }), 200,
         "[{\"id\":1}]", "GET", "/teams", "", "", "[{\"id\":1}]"},
        {"teams payload", op<QList<QJsonObject>>([](Api &a) { return a.teams(); }), 200,
         "{\"payload\":[{\"id\":2}]}", "GET", "/teams", "", "", "[{\"id\":2}]"},
        {"teams refused", op<QList<QJsonObject>>([](Api &a) { return a.teams(); }), 500, "{}",
         "GET", "/teams", "", "", "ApiException: Erro ao listar filas."},
        {"team members", op<QList<QJsonObject>>([](Api &a) { return a.teamMembers(2); }), 200,
         "{\"payload\":[{\"id\":7}]}", "GET", "/teams/2/team_members", "", "", "[{\"id\":7}]"},
        {"team members refused", op<QList<QJsonObject>>([](Api &a) { return a.teamMembers(2); }),
         404, "{}", "GET", "/teams/2/team_members", "", "",
         "ApiException: Erro ao listar agentes da fila."},
        {"set team members", op<void>([](Api &a) {
             // The ids are sent as JSON numbers in the order given. The reply is an empty array,
             // which must not disturb an operation that returns nothing; the refused row sends an
             // empty list, so user_ids has to be present even then.
             return a.setTeamMembers(2, {7, 8});
         }),
         200, "[]", "PATCH", "/teams/2/team_members", "", "{\"user_ids\":[7,8]}", "done"},
        {"set team members refused", op<void>([](Api &a) { return a.setTeamMembers(2, {}); }), 401,
         "{}", "PATCH", "/teams/2/team_members", "", "{\"user_ids\":[]}",
         "ApiException: Falha ao salvar agentes (401)."},
        {"create team", op<QJsonObject>([](Api &a) { return a.createTeam("suporte", ""); }), 200,
         "{\"id\":3,\"name\":\"suporte\"}", "POST", "/teams", "",
         "{\"name\":\"suporte\",\"description\":\"\",\"allow_auto_assign\":true}",
         "{\"id\":3,\"name\":\"suporte\"}"},
        {"create team refused",
         op<QJsonObject>([](Api &a) { return a.createTeam("suporte", "n1"); }), 422, "{}", "POST",
         "/teams", "", "{\"name\":\"suporte\",\"description\":\"n1\",\"allow_auto_assign\":true}",
         "ApiException: Falha ao criar fila (422)."},
        {"delete team", op<void>([](Api &a) { return a.deleteTeam(3); }), 204, "", "DELETE",
         "/teams/3", "", "", "done"},
        {"delete team refused", op<void>([](Api &a) { return a.deleteTeam(3); }), 500, "", "DELETE",
         "/teams/3", "", "", "ApiException: Falha ao excluir fila (500)."},
        {"inboxes", op<QList<QJsonObject>>([](Api &a) { return a.inboxes(); }), 200,
         "{\"payload\":[{\"id\":3}]}", "GET", "/inboxes", "", "", "[{\"id\":3}]"},
        {"inboxes as array", op<QList<QJsonObject>>([](Api &a) { return a.inboxes(); }), 200, "[]",
         "GET", "/inboxes", "", "", "FormatError"},
        {"inboxes refused", op<QList<QJsonObject>>([](Api &a) { return a.inboxes(); }), 500, "{}",
         "GET", "/inboxes", "", "", "ApiException: Erro ao listar inboxes."},
        {"inbox members as array", op<QList<QJsonObject>>([](Api &a) { return a.inboxMembers(3); }),
         200, "[{\"id\":7}]", "GET", "/inbox_members/3", "", "", "[{\"id\":7}]"},
        {"inbox members refused", op<QList<QJsonObject>>([](Api &a) { return a.inboxMembers(3); }),
         404, "{}", "GET", "/inbox_members/3", "", "",
         "ApiException: Erro ao carregar membros da inbox."},
        {"set inbox members", op<void>([](Api &a) { return a.setInboxMembers(3, {7}); }), 200, "{}",
         "PATCH", "/inbox_members", "", "{\"inbox_id\":3,\"user_ids\":[7]}", "done"},
        {"set inbox members refused", op<void>([](Api &a) { return a.setInboxMembers(3, {7}); }),
         401, "{}", "PATCH", "/inbox_members", "", "{\"inbox_id\":3,\"user_ids\":[7]}",
         "ApiException: Falha ao salvar membros (401)."},
        {"labels keep non-empty titles", op<QStringList>([](Api &a) { return a.labels(); }), 200,
         "{\"payload\":[{\"id\":1,\"title\":\"vip\"},{\"id\":2,\"title\":\"\"},{\"id\":3}]}", "GET",
         "/labels", "", "", "vip"},
        {"labels full refused", op<QList<QJsonObject>>([](Api &a) { return a.labelsFull(); }), 500,
         "{}", "GET", "/labels", "", "", "ApiException: Erro ao listar marcadores."},
        {"create label", op<void>([](Api &a) { return a.createLabel("vip"); }), 200, "{}", "POST",
         "/labels", "",
         "{\"title\":\"vip\",\"color\":\"#6C5CE7\",\"description\":\"\",\"show_on_sidebar\":true}",
         "done"},
        {"create label refused", op<void>([](Api &a) { return a.createLabel("vip"); }), 422, "{}",
         "POST", "/labels", "",
         "{\"title\":\"vip\",\"color\":\"#6C5CE7\",\"description\":\"\",\"show_on_sidebar\":true}",
         "ApiException: Falha ao criar marcador (422)."},
        {"delete label", op<void>([](Api &a) { return a.deleteLabel(1); }), 200, "", "DELETE",
         "/labels/1", "", "", "done"},
        {"delete label refused", op<void>([](Api &a) { return a.deleteLabel(1); }), 401, "{}",
         "DELETE", "/labels/1", "", "", "ApiException: Falha ao excluir marcador (401)."},
        {"canned responses", op<QList<QJsonObject>>([](Api &a) { return a.cannedResponses(); }),
         200, "[{\"id\":2,\"short_code\":\"oi\"}]", "GET", "/canned_responses", "", "",
         "[{\"id\":2,\"short_code\":\"oi\"}]"},
        {"canned responses refused",
         op<QList<QJsonObject>>([](Api &a) { return a.cannedResponses(); }), 500, "{}", "GET",
         "/canned_responses", "", "", "ApiException: Erro ao carregar respostas."},
        {"create canned response",
         op<void>([](Api &a) { return a.createCannedResponse("oi", "Olá!"); }), 200, "{}", "POST",
         "/canned_responses", "", "{\"short_code\":\"oi\",\"content\":\"Olá!\"}", "done"},
        {"create canned response refused",
         op<void>([](Api &a) { return a.createCannedResponse("oi", "Olá!"); }), 422, "{}", "POST",
         "/canned_responses", "", "{\"short_code\":\"oi\",\"content\":\"Olá!\"}",
         "ApiException: Falha ao criar resposta (422)."},
        {"delete canned response", op<void>([](Api &a) { return a.deleteCannedResponse(2); }), 200,
         "", "DELETE", "/canned_responses/2", "", "", "done"},
        {"delete canned response refused",
         op<void>([](Api &a) { return a.deleteCannedResponse(2); }), 404, "{}", "DELETE",
         "/canned_responses/2", "", "", "ApiException: Falha ao excluir resposta (404)."},
        {"my availability", op<QString>([](Api &a) { return a.myAvailability(); }), 200,
         "{\"accounts\":[{\"id\":1,\"availability\":\"offline\"},{\"id\":3,\"availability\":"
         "\"busy\"}]}",
         "GET", "/api/v1/profile", "", "", "busy"},
        {"my availability unlisted account", op<QString>([](Api &a) { return a.myAvailability(); }),
         200, "{\"accounts\":[{\"id\":1,\"availability\":\"offline\"}]}", "GET", "/api/v1/profile",
         "", "", ""},
        {"my availability refused", op<QString>([](Api &a) { return a.myAvailability(); }), 401,
         "{}", "GET", "/api/v1/profile", "", "", ""},
        {"set availability", op<void>([](Api &a) { return a.setAvailability("busy"); }), 200, "{}",
         "POST", "/api/v1/profile/availability", "",
         "{\"profile\":{\"availability\":\"busy\",\"account_id\":3}}", "done"},
        {"set availability refused", op<void>([](Api &a) { return a.setAvailability("busy"); }),
         404, "{}", "POST", "/api/v1/profile/availability", "",
         "{\"profile\":{\"availability\":\"busy\",\"account_id\":3}}",
         "ApiException: Falha ao mudar status (404)."},
    };
}

} // namespace

// Runs the table through one generic test and keeps the cases with several requests, files or
// stored data in their own slots. Qt Test finds the private slots by name and pairs a slot with
// the one of the same name ending in _data.
class TestChatwootApiOperations : public QObject {
    Q_OBJECT

private:
    // Shared by the tests for the whole run. Its overrides decide the answers and its list of
    // requests is the evidence, so both are state that one test could leave behind for the next.
    StandinServer m_server;

    // Adds the prefix of account 3, the one most tests build their client with: "/agents/7"
    // becomes "/api/v1/accounts/3/agents/7". Profile routes don't belong to an account, so they're
    // returned unchanged.
    QString fullPath(const QString &path) const {
        return path.startsWith("/api/v1/profile") ? path : "/api/v1/accounts/3" + path;
    }

private slots:
    // Runs once, before the other slots. If the server can't listen, Qt Test skips the test
    // functions instead of letting each fail on its own.
    void initTestCase() { QVERIFY(m_server.listen()); }

    // Qt Test calls this before each test function and again before each data row, so a row starts
    // with no canned answers and no recorded requests. Without it, the check for exactly one
    // request would fail from the second row on.
    void init() {
        m_server.clearOverrides();
        m_server.clearRequests();
    }

    // Passes only the position of a row. The test builds the table again and takes the row at that
    // position, so a Case with its std::function needn't travel through Qt Test's data columns.
    void requestsAndReplies_data() {
        QTest::addColumn<int>("index");
        const QList<Case> all = cases();
        for (int i = 0; i < all.size(); ++i)
            QTest::newRow(all[i].name) << i;
    }

    // Each operation sends exactly its request and reads its reply by its own rules.
    void requestsAndReplies() {
        QFETCH(int, index);
        // Has to be a copy: cases() returns a temporary list, and a reference to one of its
        // elements would dangle after this statement.
        const Case c = cases().at(index);
        RouteOverride answer;
        answer.status = c.status;
        answer.body = c.reply;
        // The route is matched by method and path. An operation that used another method or path
        // would miss this answer, and the checks on the recorded request would show the
        // difference.
        m_server.overrideRoute(c.method, fullPath(c.path), answer);

        // The account number 3 reaches further than the path: setting the availability puts it in
        // the body as account_id, and reading it picks the entry with id 3 from the profile's
        // accounts. With accounts 1 "offline" and 3 "busy" the result is "busy"; with only account
        // 1 it is empty.
        ChatwootApi api(m_server.baseUrl(), m_server.token(), 3);
        // Waits until the operation has ended, so the request is complete in the server's list
        // when it is examined below.
        QCOMPARE(c.run(api), c.result);

        // Exactly one request: neither a silent retry nor an extra lookup may slip in. A mismatch
        // returns from the test, which also keeps constFirst() below from being called on an empty
        // list.
        QCOMPARE(m_server.requests().size(), 1);
        const RecordedRequest request = m_server.requests().constFirst();
        QCOMPARE(request.method, c.method);
        QCOMPARE(request.path, fullPath(c.path));
        // Compared in encoded form, so a change in escaping or parameter order fails even if a
        // server would read both the same way.
        QCOMPARE(request.query, c.query);
        QCOMPARE(request.body, c.body);
        // The token has to go with each operation in the table, including the profile routes
        // outside the account path.
        QCOMPARE(request.header("api_access_token"), m_server.token().toUtf8());
    }

    // Four rows cover the choice between the two methods. PATCH answering 404 or 405 leads to a
    // POST, and the POST's status then decides the result: 405 followed by 422 reports 422. PATCH
    // answering 200 or 401 is final.
    void inboxMembersFallBackToPostOnOlderServers_data() {
        QTest::addColumn<int>("patchStatus");
        QTest::addColumn<int>("postStatus"); // 0: no POST expected
        QTest::addColumn<QString>("result");
        QTest::newRow("PATCH replaces") << 200 << 0 << "done";
        QTest::newRow("no PATCH route, POST replaces") << 404 << 200 << "done";
        QTest::newRow("PATCH not allowed, POST refused")
            << 405 << 422 << "ApiException: Falha ao salvar membros (422).";
        // A refusal for lack of permission isn't a sign of a missing route, so the error must
        // carry the PATCH's own 401 and nothing else may be sent.
        QTest::newRow("PATCH refused")
            << 401 << 0 << "ApiException: Falha ao salvar membros (401).";
    }

    // The exact list goes out with PATCH; only a server without it gets the same list by POST.
    void inboxMembersFallBackToPostOnOlderServers() {
        QFETCH(int, patchStatus);
        QFETCH(int, postStatus);
        QFETCH(QString, result);
        RouteOverride patch;
        patch.status = patchStatus;
        patch.body = "{}";
        m_server.overrideRoute("PATCH", fullPath("/inbox_members"), patch);
        RouteOverride post;
        // A row that expects no POST has 0 here, which isn't a usable HTTP status. Answering 500
        // instead makes the stray request fail visibly rather than succeed unnoticed.
        post.status = postStatus ? postStatus : 500;
        post.body = "{}";
        m_server.overrideRoute("POST", fullPath("/inbox_members"), post);

        ChatwootApi api(m_server.baseUrl(), m_server.token(), 3);
        // Waiting for the outcome first means both attempts, if there are two, are already
        // recorded when the loop below reads them.
        QCOMPARE(outcome(api.setInboxMembers(3, {7, 9})), result);
        QStringList sent;
        // Each request must carry the same complete body, so the second attempt can't send a
        // shortened or reordered list. The methods are collected in order of arrival.
        for (const RecordedRequest &request : m_server.requests()) {
            QCOMPARE(request.body, QByteArray("{\"inbox_id\":3,\"user_ids\":[7,9]}"));
            sent << QString::fromLatin1(request.method);
        }
        // Checks both the number and the order of the attempts: PATCH alone, or PATCH and then
        // POST.
        QCOMPARE(sent, postStatus ? QStringList({"PATCH", "POST"}) : QStringList({"PATCH"}));
    }

    // The total is the sum of two separate listings, one for open and one for pending
    // conversations. Both get the same canned answer with all_count 3, so the expected result is 3
    // + 3 = 6.
    void countConversationsByLabelAddsOpenAndPending() {
        ChatwootApi api(m_server.baseUrl(), m_server.token(), 3);
        RouteOverride answer;
        answer.status = 200;
        // The payload is empty although the count is 3, so a total taken from the length of the
        // list would come to 0 and fail.
        answer.body = "{\"data\":{\"meta\":{\"all_count\":3},\"payload\":[]}}";
        m_server.overrideRoute("GET", "/api/v1/accounts/3/conversations", answer);
        QCOMPARE(TestAwait::await(api.countConversationsByLabel("vip")), 6);
        QStringList queries;
        for (const RecordedRequest &r : m_server.requests())
            queries << QString::fromUtf8(r.query);
        // The order in which the two requests arrive isn't part of what is checked, so the queries
        // are sorted before comparing; "open" sorts ahead of "pending".
        queries.sort();
        QCOMPARE(queries, QStringList({"assignee_type=all&status=open&labels[]=vip&page=1",
                                       "assignee_type=all&status=pending&labels[]=vip&page=1"}));

        // Replaces the earlier answer for the same route, so both listings now fail. The count
        // must not fall back to a partial or zero total: the caller gets the listing's own error,
        // once.
        answer.status = 500;
        m_server.overrideRoute("GET", "/api/v1/accounts/3/conversations", answer);
        QCOMPARE(outcome(api.countConversationsByLabel("vip")),
                 QString("ApiException: Erro ao listar conversas (500)."));
    }

    // Checks the raw multipart body: the order of the parts, their values, the file name, the type
    // and the complete content. It then covers a refusal by the server and a file that doesn't
    // exist.
    void sendAttachmentStreamsOneFilePart() {
        QTemporaryDir dir;
#ifdef Q_OS_WIN // where a file name holds no quote
        const QString path = dir.filePath("nota fiscal.pdf");
        const QByteArray sentName = "filename=\"nota fiscal.pdf\"";
#else
        // The quotes in the name would end the quoted header value early, so the request must
        // carry each one with a backslash before it, as sentName below spells out.
        const QString path = dir.filePath("nota \"fiscal\".pdf");
        const QByteArray sentName = "filename=\"nota \\\"fiscal\\\".pdf\"";
#endif
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Long enough that the content check further down is a check for completeness: all 70000
        // bytes have to arrive as one unbroken run.
        file.write(QByteArray(70000, 'x'));
        // Closing flushes QFile's buffer; the client opens the path by itself and could otherwise
        // find fewer bytes than were written.
        file.close();

        RouteOverride answer;
        answer.status = 200;
        answer.body = "{}";
        m_server.overrideRoute("POST", "/api/v1/accounts/3/conversations/12/messages", answer);
        ChatwootApi api(m_server.baseUrl(), m_server.token(), 3);
        QCOMPARE(outcome(api.sendAttachment(12, path, true)), QString("done"));

        const RecordedRequest request = m_server.requests().constLast();
        QCOMPARE(request.header("api_access_token"), m_server.token().toUtf8());
        // Only the prefix is checked, since the boundary after it is generated and not known here.
        QVERIFY(request.header("Content-Type").startsWith("multipart/form-data; boundary="));
        const QByteArray body = request.body;
        // indexOf() gives -1 for a missing part, so the chained comparison below checks presence
        // and order together: message type first, then the private flag, then the file.
        const qsizetype type = body.indexOf("name=\"message_type\"");
        const qsizetype flag = body.indexOf("name=\"private\"");
        const qsizetype filePart = body.indexOf("name=\"attachments[]\"; " + sentName);
        QVERIFY(type > 0 && flag > type && filePart > flag);
        // In multipart a blank line separates a part's headers from its value. Including the line
        // breaks on both sides pins the value to exactly "outgoing", and to "true" in the next
        // check.
        QVERIFY(body.contains("\r\n\r\noutgoing\r\n"));
        QVERIFY(body.contains("\r\n\r\ntrue\r\n"));
        QVERIFY(body.contains("Content-Type: application/pdf"));
        QVERIFY(body.contains(QByteArray(70000, 'x')));
        // The server should learn the file's name but not where it lies on the user's disk, so the
        // directory must not appear anywhere in the body.
        QVERIFY(!body.contains(dir.path().toUtf8()));

        // The same file is sent again with another status, so the difference in outcome can only
        // come from the server's answer and the changed private flag.
        answer.status = 413;
        m_server.overrideRoute("POST", "/api/v1/accounts/3/conversations/12/messages", answer);
        QCOMPARE(outcome(api.sendAttachment(12, path, false)),
                 QString("ApiException: Falha ao enviar anexo (413)."));
        // A file that can't be opened has to end as an AppError, as no server was involved in the
        // failure. Only the prefix is compared, which leaves the rest of the message open.
        QVERIFY(outcome(api.sendAttachment(12, dir.filePath("missing.ogg"), false))
                    .startsWith("AppError: "));
    }

    // Each row pairs a file name and its first bytes with the type the upload must declare and the
    // category the server must then store. The second row has no extension, so its type can be
    // found only from the content.
    void uploadsDeclareTheFilesOwnType_data() {
        const QByteArray png =
            QByteArray::fromHex("89504e470d0a1a0a0000000d49484452") + QByteArray(64, '\0');
        // The zero byte is added as an array of its own, because a QByteArray made from a plain
        // literal stops at the first zero and would lose what follows.
        const QByteArray ogg = QByteArray("OggS") + QByteArray(1, '\0') + QByteArray(60, '\2');
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("declared");
        QTest::addColumn<QString>("fileType"); // as the server files it
        QTest::newRow("picture") << "foto.png" << png << QByteArray("image/png") << "image";
        QTest::newRow("picture without extension")
            << "captura" << png << QByteArray("image/png") << "image";
        // The accented name also tests the header: the test expects the letters as plain UTF-8
        // bytes inside the quotes.
        QTest::newRow("voice note, accented name")
            << "áudio gravação.ogg" << ogg << QByteArray("audio/ogg") << "audio";
        QTest::newRow("document") << "nota.pdf" << QByteArray("%PDF-1.4\n")
                                  << QByteArray("application/pdf") << "file";
    }

    // The server files an attachment by the type the upload declares: a picture declared as
    // a plain file would reach the customer as a document.
    void uploadsDeclareTheFilesOwnType() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, declared);
        QFETCH(QString, fileType);
        QTemporaryDir dir;
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // The content must be on disk before the upload, since the client reads the file by its
        // path and, for a name without extension, has to judge it by these bytes.
        file.close();
        const qint64 conversationId =
            m_server.data().account(1)->conversations.first()["id"].toInteger();

        // Uses account 1, unlike the other tests, because the conversation id was taken from that
        // account's data.
        ChatwootApi api(m_server.baseUrl(), m_server.token(), 1);
        QCOMPARE(outcome(api.sendAttachment(conversationId, file.fileName(), false)),
                 QString("done"));
        // Taken before the messages are fetched: that call is recorded too and would then be the
        // last request.
        const QByteArray body = m_server.requests().constLast().body;
        // The line break right after the closing quote shows that the name is complete and that no
        // further parameter follows it. The same ending in the next check keeps a longer type from
        // matching.
        QVERIFY(body.contains("filename=\"" + name.toUtf8() + "\"\r\n"));
        QVERIFY(body.contains("Content-Type: " + declared + "\r\n"));
        // Reads the messages back through the client, so the declared type is checked by its
        // effect on the server as well as in the request. The upload is expected as the last
        // message in the list.
        const QList<QJsonObject> messages = TestAwait::await(api.messages(conversationId));
        const QJsonArray attachments = messages.constLast()["attachments"].toArray();
        QCOMPARE(attachments.first()["file_type"].toString(), fileType);
    }

    // A file above the server's limit is refused before a byte is sent.
    void tooLargeAFileIsRefusedBeforeSending() {
        // No answer is prepared for the route, as no request should reach the server.
        QTemporaryDir dir;
        QFile file(dir.filePath("video.mp4"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One byte over the limit is the smallest size that must be refused, so this pins the
        // boundary itself.
        QVERIFY(file.resize(ChatwootApi::maxAttachmentBytes + 1)); // sparse: nothing written
        file.close();
        ChatwootApi api(m_server.baseUrl(), m_server.token(), 3);
        // The expected text comes from the client's own function, so the test follows a change of
        // the limit or the wording without being edited.
        QCOMPARE(outcome(api.sendAttachment(12, file.fileName(), false)),
                 "AppError: " + ChatwootApi::tooLargeAttachment());
        // The error alone doesn't prove that the size was checked first; the empty request list
        // does.
        QCOMPARE(m_server.requests().size(), 0);
    }
};

// Starts the tests with a QCoreApplication, which supplies the event loop that networking needs,
// without requiring a display. The .moc include after it is needed because the Q_OBJECT class is
// defined in a .cpp file, and it must come after the class.
QTEST_GUILESS_MAIN(TestChatwootApiOperations)
#include "tst_chatwoot_api_operations.moc"
