#pragma once

#include <QJsonObject>
#include <QString>

// What the row of one contact shows, read from the server's contact object.
struct ContactRow {
    QString name;      // "Sem nome" when the contact has none
    QString subtitle;  // the phone number, or "sem telefone"
    QString thumbnail; // the picture's URL; empty for the letter
    QString letter;    // the avatar's letter for the name

    static ContactRow of(const QJsonObject &contact);
};
