// The account's labels.
#include "standin_data.h"
#include "standin_router.h"
#include "standin_routes.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace {

// Labels are answered in the order the account holds them, which is creation order because
// createLabel appends.
StandinReply listLabels(StandinCall &call) {
    QJsonArray payload;
    for (const QJsonObject &label : std::as_const(call.account->labels))
        payload.append(label);
    return StandinReply::json(QJsonObject{{"payload", payload}});
}

StandinReply createLabel(StandinCall &call) {
    StandinAccount &account = *call.account;
    const QJsonObject params = call.params(QStringLiteral("label"));
    const QString title = params["title"].toString().trimmed();
    // Two or more letters, digits, "_" or "-", starting with a letter or digit; kept lower-case.
    static const QRegularExpression rule(QStringLiteral("^[\\p{L}\\p{N}]+[\\p{L}\\p{N}_-]+$"));
    // Failures are collected before answering. requireUnique covers the empty title, so the
    // pattern below is tried only on a title with text and an empty one is not reported twice.
    StandinValidation validation;
    validation.requireUnique("title", title, account.labels);
    if (!title.isEmpty() && !rule.match(title).hasMatch())
        validation.fail("title", "is invalid");
    if (validation.failed())
        return validation.reply();
    // The title is lower-cased here, after the checks: "VIP" passes the pattern and is stored as
    // "vip". The uniqueness check ignores case, so "VIP" is refused once "vip" exists.
    const QJsonObject label{
        {"id", call.data.nextId(&StandinAccount::labels)},
        {"title", title.toLower()},
        {"description", params["description"].toString()},
        {"color", params["color"].toString(QStringLiteral("#1f93ff"))},
        {"show_on_sidebar", params["show_on_sidebar"].toBool(true)},
    };
    account.labels.append(label);
    return StandinReply::json(label);
}

// A deleted label also leaves every conversation and contact that carried it.
StandinReply deleteLabel(StandinCall &call) {
    StandinAccount &account = *call.account;
    const QJsonObject *label = account.label(call.id(1));
    if (!label)
        return StandinReply::notFound();
    // Copied out before removeById, because label points into account.labels and must not be used
    // once that list has changed. The title is still needed below, since conversations and
    // contacts refer to a label by title, not by id.
    const QString title = (*label)["title"].toString();
    removeById(account.labels, call.id(1));
    // Iterates by reference so that the stored conversations change. The array is written back
    // only when a title was removed.
    for (QJsonObject &conversation : account.conversations) {
        QStringList titles = conversation["labels"].toVariant().toStringList();
        if (titles.removeAll(title) > 0)
            conversation["labels"] = QJsonArray::fromStringList(titles);
    }
    for (QStringList &titles : account.contactLabels)
        titles.removeAll(title);
    return StandinReply::empty();
}

} // namespace

void addLabelRoutes(StandinRouter &router) {
    router.addAccountRoute("GET", "/labels", listLabels);
    router.addAdminRoute("POST", "/labels", createLabel);
    router.addAdminRoute("DELETE", "/labels/<id>", deleteLabel);
}
