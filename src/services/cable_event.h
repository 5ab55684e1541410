#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>

// One server event from the live connection: "message.created", "conversation.updated", …
struct CableEvent {
    QString name;
    QJsonObject data;
};

Q_DECLARE_METATYPE(CableEvent)
