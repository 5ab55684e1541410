// The account's canned responses.
#include "standin_data.h"
#include "standin_router.h"
#include "standin_routes.h"
#include "standin_shapes.h"

namespace {

StandinReply listCannedResponses(StandinCall &call) {
    // Without a search parameter this is a null string, which every text contains, so the whole
    // list is returned.
    const QString search = call.queryValue("search");
    // A copy: the filter must not remove anything from the account itself.
    QList<QJsonObject> responses = call.account->cannedResponses;
    responses.removeIf([&](const QJsonObject &response) {
        return !response["short_code"].toString().contains(search, Qt::CaseInsensitive) &&
               !response["content"].toString().contains(search, Qt::CaseInsensitive);
    });
    return StandinReply::json(responses);
}

StandinReply createCannedResponse(StandinCall &call) {
    StandinAccount &account = *call.account;
    const QJsonObject params = call.params(QStringLiteral("canned_response"));
    // Trimmed before the uniqueness check and stored that way, so " hi " and "hi" count as the
    // same code. The content is trimmed only for the blank test and kept as sent.
    const QString shortCode = params["short_code"].toString().trimmed();
    StandinValidation validation;
    validation.requireUnique("short_code", shortCode, account.cannedResponses);
    if (params["content"].toString().trimmed().isEmpty())
        validation.fail("content", "can't be blank");
    // Looked at after both checks, before an id is taken or anything stored.
    if (validation.failed())
        return validation.reply();
    // Read once, so both timestamps are equal.
    const QString now = StandinShapes::isoTime(StandinData::now());
    const QJsonObject response{
        {"id", call.data.nextId(&StandinAccount::cannedResponses)},
        {"account_id", account.id},
        {"short_code", shortCode},
        {"content", params["content"]},
        {"created_at", now},
        {"updated_at", now},
    };
    account.cannedResponses.append(response);
    return StandinReply::json(response);
}

StandinReply deleteCannedResponse(StandinCall &call) {
    return removeById(call.account->cannedResponses, call.id(1)) ? StandinReply::empty()
                                                                 : StandinReply::notFound();
}

} // namespace

// The handlers use call.account without a null check, so they must be registered with
// addAccountRoute(), whose calls have it set.
void addCannedRoutes(StandinRouter &router) {
    router.addAccountRoute("GET", "/canned_responses", listCannedResponses);
    router.addAccountRoute("POST", "/canned_responses", createCannedResponse);
    router.addAccountRoute("DELETE", "/canned_responses/<id>", deleteCannedResponse);
}
