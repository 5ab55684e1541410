#include "paged_fixture.h"

#include <QJsonArray>

namespace PagedFixture {

namespace {

// Pads to two digits: 7 gives "Cliente 07", 100 gives "Cliente 100".
QString clientName(qint64 id) {
    return QStringLiteral("Cliente %1").arg(id, 2, 10, QLatin1Char('0'));
}

} // namespace

QJsonObject conversation(qint64 id, const QString &status, qint64 activity) {
    const QJsonObject sender{{"id", 1000 + id}, {"name", clientName(id)}, {"thumbnail", ""}};
    const QJsonObject assignee{{"id", signedInAgent}, {"name", "Ana"}};
    return {{"id", id},
            {"account_id", 1},
            {"inbox_id", 1},
            {"status", status},
            {"labels", QJsonArray{"vip"}},
            {"unread_count", 0},
            {"timestamp", activity},
            {"last_activity_at", activity},
            {"messages", QJsonArray()},
            {"meta", QJsonObject{{"sender", sender}, {"assignee", assignee}}}};
}

void fillConversations(StandinServer &server, int open, int pending) {
    StandinAccount &account = *server.data().account(1);
    account.conversations.clear();
    // With open 2 and pending 1, ids 1 and 2 are open, id 3 is pending, and their activities are
    // 9999, 9998 and 9997.
    for (int id = 1; id <= open + pending; ++id)
        account.conversations.append(conversation(id, id <= open ? "open" : "pending", 10000 - id));
}

void fillContacts(StandinServer &server, int count) {
    StandinAccount &account = *server.data().account(1);
    account.contacts.clear();
    // Labels are kept apart from the contacts, so they need their own clearing.
    account.contactLabels.clear();
    for (int id = 1; id <= count; ++id) {
        account.contacts.append(
            QJsonObject{{"id", id},
                        {"name", clientName(id)},
                        {"email", QStringLiteral("cliente%1@example.test").arg(id)},
                        {"thumbnail", ""},
                        {"last_activity_at", 10000 - id}});
        account.contactLabels.insert(id, {QStringLiteral("vip")});
    }
}

QList<qint64> idRange(qint64 first, qint64 last) {
    QList<qint64> ids;
    for (qint64 id = first; id <= last; ++id)
        ids.append(id);
    return ids;
}

} // namespace PagedFixture
