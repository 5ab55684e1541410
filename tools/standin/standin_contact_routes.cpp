// Contacts: lists, search, filter, one contact and its changes, labels, attribute definitions.
#include "standin_data.h"
#include "standin_events.h"
#include "standin_filter.h"
#include "standin_router.h"
#include "standin_routes.h"
#include "standin_shapes.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>

namespace {

// The page size shared by the list, the search and the filter.
constexpr qsizetype contactPageSize = 15;
// The fields a client may sort by; any other name falls back to the default order in
// sortContacts().
const QStringList sortFields{"name",       "email",        "phone_number", "last_activity_at",
                             "created_at", "company_name", "city",         "country"};
// Used twice: the search looks through these fields, and the filter accepts them as attribute
// keys.
const QStringList searchedFields{"name", "email", "phone_number", "identifier"};

bool present(const QJsonValue &value) {
    // False for a missing field, null, a number and the empty string alike.
    return value.isString() && !value.toString().isEmpty();
}

// The list shows only contacts the server can reach or recognise.
bool identified(const QJsonObject &contact) {
    return present(contact["email"]) || present(contact["phone_number"]) ||
           present(contact["identifier"]);
}

QJsonValue sortValue(const QJsonObject &contact, const QString &field) {
    // These three are kept one level down, in additional_attributes; the other sort fields sit on
    // the contact itself.
    if (field == u"company_name" || field == u"city" || field == u"country")
        return contact["additional_attributes"][field];
    return contact[field];
}

// Sorts by "field" or "-field"; contacts without a value go last either way.
void sortContacts(QList<QJsonObject> &contacts, const QString &sort) {
    // "-name" gives the field "name" in descending order, and "name" the same field ascending.
    bool descending = sort.startsWith(u'-');
    QString field = sort.mid(descending ? 1 : 0);
    // An absent or unknown sort gives the most recent activity first, whatever sign it came with.
    if (!sortFields.contains(field)) {
        field = QStringLiteral("last_activity_at");
        descending = true;
    }
    // A stable sort keeps contacts with equal values in their stored order, so pages do not
    // shuffle between requests.
    std::stable_sort(contacts.begin(), contacts.end(), [&](const auto &a, const auto &b) {
        const QJsonValue left = sortValue(a, field);
        const QJsonValue right = sortValue(b, field);
        const bool leftMissing = left.isNull() || left.isUndefined();
        const bool rightMissing = right.isNull() || right.isUndefined();
        // Decided before the direction is applied, which is what keeps missing values last both
        // ways. Two missing values count as equal, as a valid ordering for std::stable_sort
        // requires.
        if (leftMissing || rightMissing)
            return !leftMissing && rightMissing;
        // Both branches give a sign. For the numbers 5 and 3 it is 1 - 0 = 1, so 5 comes after 3
        // ascending and before it descending. Text compares without regard to case.
        const int order =
            left.isDouble()
                ? (left.toDouble() > right.toDouble()) - (left.toDouble() < right.toDouble())
                : left.toString().compare(right.toString(), Qt::CaseInsensitive);
        return descending ? order > 0 : order < 0;
    });
}

// One page of contacts with the total count; current_page echoes the query's text.
StandinReply contactPage(QList<QJsonObject> contacts, const StandinCall &call) {
    sortContacts(contacts, call.queryValue("sort"));
    const QString page = call.queryValue("page");
    // Only the exact text "false" leaves the inboxes out; an absent key keeps them.
    const bool withInboxes = call.queryValue("include_contact_inboxes") != u"false";
    QJsonArray payload;
    // Page 2 starts at (2 - 1) * 15 = 15 and so holds the 16th to 30th contact. A page that is
    // absent, not a number or below 1 gives the first, and one past the end an empty payload.
    for (QJsonObject contact :
         contacts.mid((qMax(1, page.toInt()) - 1) * contactPageSize, contactPageSize)) {
        if (!withInboxes)
            contact.remove("contact_inboxes");
        payload.append(contact);
    }
    // The count covers all matching contacts, not just those on this page.
    const QJsonObject meta{{"count", contacts.size()},
                           {"current_page", page.isNull() ? QJsonValue(1) : QJsonValue(page)}};
    return StandinReply::json(QJsonObject{{"meta", meta}, {"payload", payload}});
}

StandinReply listContacts(StandinCall &call) {
    // A copy, so dropping and sorting entries leaves the account's own list as it was.
    QList<QJsonObject> contacts = call.account->contacts;
    contacts.removeIf([](const QJsonObject &contact) { return !identified(contact); });
    return contactPage(contacts, call);
}

StandinReply searchContacts(StandinCall &call) {
    const QString text = call.queryValue("q");
    if (text.isEmpty())
        return StandinReply::error(422, QStringLiteral("Specify search string with parameter q"));
    QList<QJsonObject> contacts = call.account->contacts;
    // One matching field is enough. Unlike the plain list, this does not require an email, phone
    // number or identifier, so a contact with only a name can be found.
    contacts.removeIf([&](const QJsonObject &contact) {
        return std::none_of(searchedFields.begin(), searchedFields.end(), [&](const QString &key) {
            return contact[key].toString().contains(text, Qt::CaseInsensitive);
        });
    });
    return contactPage(contacts, call);
}

StandinReply filterContacts(StandinCall &call) {
    const StandinAccount &account = *call.account;
    // Tells the filter which values a contact has for a key. Labels can give several, the other
    // known keys exactly one (empty text if unset), and an unknown key gives nullopt.
    const auto attribute = [&account](const QJsonObject &contact,
                                      const QString &key) -> std::optional<QStringList> {
        if (key == u"labels")
            return account.contactLabels.value(contact["id"].toInteger());
        if (key == u"city" || key == u"country_code" || key == u"company_name")
            return QStringList{contact["additional_attributes"][key].toString()};
        if (searchedFields.contains(key))
            return QStringList{contact[key].toString()};
        return std::nullopt;
    };
    QString error;
    // A body that cannot be parsed into a filter yields none, and the text left in error becomes
    // the 422 reply.
    const auto filter = StandinFilter::parse(call.jsonBody(), attribute, &error);
    if (!filter)
        return StandinReply::error(422, error);
    QList<QJsonObject> contacts = account.contacts;
    contacts.removeIf([&](const QJsonObject &contact) { return !filter->matches(contact); });
    return contactPage(contacts, call);
}

StandinReply showContact(StandinCall &call) {
    // In these account routes the path's <id> is args[1], not args[0].
    const QJsonObject *contact = call.account->contact(call.id(1));
    return contact ? StandinReply::json(QJsonObject{{"payload", *contact}})
                   : StandinReply::notFound();
}

bool isPhoneNumber(const QString &text) {
    // A plus sign, a digit from 1 to 9, then 1 to 14 more digits: "+123" passes, while "+012" and
    // "123" do not.
    static const QRegularExpression e164(QStringLiteral("^\\+[1-9]\\d{1,14}$"));
    return e164.match(text).hasMatch();
}

// The model's checks on the fields an update sets.
StandinValidation validateContact(const StandinAccount &account, qint64 id,
                                  const QJsonObject &changes) {
    StandinValidation validation;
    // A field the update leaves out reads as empty text and so skips the format check. A badly
    // formed value fails there and is not also checked for uniqueness.
    const QString email = changes["email"].toString();
    if (!email.isEmpty() && !email.contains(u'@'))
        validation.fail("email", "is invalid");
    else
        validation.checkUnique("email", email, account.contacts, id);
    const QString phone = changes["phone_number"].toString();
    if (!phone.isEmpty() && !isPhoneNumber(phone))
        validation.fail("phone_number", "is invalid");
    else
        validation.checkUnique("phone_number", phone, account.contacts, id);
    validation.checkUnique("identifier", changes["identifier"].toString(), account.contacts, id);
    return validation;
}

// Merges the top level only: keys missing from the changes stay, while a nested object under a
// changed key is replaced whole.
QJsonObject merged(QJsonObject into, const QJsonObject &changes) {
    for (auto it = changes.begin(); it != changes.end(); ++it)
        into[it.key()] = it.value();
    return into;
}

// Conversations carry a copy of their contact as meta.sender.
void refreshSenders(StandinAccount &account, const QJsonObject &contact) {
    for (QJsonObject &conversation : account.conversations) {
        // Nested JSON objects are read out as copies, so the changed meta has to be written back
        // below.
        QJsonObject meta = conversation["meta"].toObject();
        if (std::as_const(meta)["sender"]["id"] != contact["id"])
            continue;
        meta["sender"] = StandinShapes::conversationSender(contact);
        conversation["meta"] = meta;
    }
}

StandinReply updateContact(StandinCall &call) {
    StandinAccount &account = *call.account;
    QJsonObject *contact = account.contact(call.id(1));
    if (!contact)
        return StandinReply::notFound();
    const QJsonObject changes = call.params(QStringLiteral("contact"));
    // All checks come before the first write, so a rejected update leaves the contact as it was.
    const StandinValidation validation = validateContact(account, call.id(1), changes);
    if (validation.failed())
        return validation.reply();

    if (changes.contains("name"))
        (*contact)["name"] = changes["name"].toString();
    for (const QString &key :
         {QStringLiteral("email"), QStringLiteral("phone_number"), QStringLiteral("identifier")}) {
        // Leaving a key out keeps the old value, while sending it empty or null clears it:
        // {"email":""} stores null.
        if (changes.contains(key))
            (*contact)[key] = present(changes[key]) ? changes[key] : QJsonValue();
    }
    // Takes real booleans only; the text "true" changes nothing.
    if (changes["blocked"].isBool())
        (*contact)["blocked"] = changes["blocked"];
    // Merged rather than replaced: sending only a new city keeps the stored company_name. Without
    // the key in the request, an empty object is merged in and existing entries stay.
    for (const QString &key :
         {QStringLiteral("custom_attributes"), QStringLiteral("additional_attributes")})
        (*contact)[key] = merged((*contact)[key].toObject(), changes[key].toObject());
    // Runs after all fields are set, so the sender copies and the event below carry the final
    // contact.
    refreshSenders(account, *contact);
    call.data.emitEvent(account.id, QStringLiteral("contact.updated"),
                        StandinShapes::contactPush(*contact));
    return StandinReply::json(QJsonObject{{"payload", *contact}});
}

// Deleting a contact deletes its conversations with it.
StandinReply deleteContact(StandinCall &call) {
    StandinAccount &account = *call.account;
    const QJsonObject *contact = account.contact(call.id(1));
    if (!contact)
        return StandinReply::notFound();
    // Built before anything is removed, because the event goes out last, when the contact pointer
    // no longer refers to this contact.
    const QJsonObject pushed = StandinShapes::contactPush(*contact);
    account.conversations.removeIf([&](const QJsonObject &conversation) {
        if (conversation["meta"]["sender"]["id"] != pushed["id"])
            return false;
        // Messages are stored apart, by conversation id, and would be left behind if only the
        // conversation went.
        account.messages.remove(conversation["id"].toInteger());
        return true;
    });
    account.contactLabels.remove(call.id(1));
    removeById(account.contacts, call.id(1));
    call.data.emitEvent(account.id, QStringLiteral("contact.deleted"), pushed);
    return StandinReply::empty();
}

StandinReply contactLabels(StandinCall &call) {
    if (!call.account->contact(call.id(1)))
        return StandinReply::notFound();
    const QStringList labels = call.account->contactLabels.value(call.id(1));
    return StandinReply::json(QJsonObject{{"payload", QJsonArray::fromStringList(labels)}});
}

StandinReply setContactLabels(StandinCall &call) {
    if (!call.account->contact(call.id(1)))
        return StandinReply::notFound();
    // The sent list replaces the old one, so an empty or missing "labels" clears them all.
    QStringList labels = call.jsonBody()["labels"].toVariant().toStringList();
    // A null QString equals an empty one, so this drops blank labels: ["vip","","vip"] ends up as
    // ["vip"].
    labels.removeAll(QString());
    labels.removeDuplicates();
    call.account->contactLabels.insert(call.id(1), labels);
    return StandinReply::json(QJsonObject{{"payload", QJsonArray::fromStringList(labels)}});
}

// attribute_model by name or by number (0 conversation, 1 contact); all without it.
StandinReply attributeDefinitions(StandinCall &call) {
    QString model = call.queryValue("attribute_model");
    if (model == u"0")
        model = QStringLiteral("conversation_attribute");
    else if (model == u"1")
        model = QStringLiteral("contact_attribute");
    QList<QJsonObject> definitions = call.account->customAttributeDefinitions;
    // A value that names no model, such as "2", matches no definition and gives an empty list, not
    // an error.
    if (!model.isEmpty())
        definitions.removeIf([&](const QJsonObject &d) { return d["attribute_model"] != model; });
    return StandinReply::json(definitions);
}

} // namespace

void addContactRoutes(StandinRouter &router) {
    router.addAccountRoute("GET", "/contacts", listContacts);
    router.addAccountRoute("GET", "/contacts/search", searchContacts);
    router.addAccountRoute("POST", "/contacts/filter", filterContacts);
    router.addAccountRoute("GET", "/contacts/<id>", showContact);
    // PUT and PATCH share one handler, so PUT also changes only the fields it is sent.
    router.addAccountRoute("PUT", "/contacts/<id>", updateContact);
    router.addAccountRoute("PATCH", "/contacts/<id>", updateContact);
    router.addAdminRoute("DELETE", "/contacts/<id>", deleteContact);
    router.addAccountRoute("GET", "/contacts/<id>/labels", contactLabels);
    router.addAccountRoute("POST", "/contacts/<id>/labels", setContactLabels);
    router.addAccountRoute("GET", "/custom_attribute_definitions", attributeDefinitions);
}
