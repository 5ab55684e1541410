#pragma once

#include <QJsonObject>
#include <QList>

// What the server found for a search text, by kind. Conversations are the list's objects
// where the server gave them whole, else the account-wide search's short form (its id, the
// "contact" and the first "message"); messages carry their "conversation_id".
struct SearchResults {
    QList<QJsonObject> conversations;
    QList<QJsonObject> messages;
    QList<QJsonObject> contacts;
};
