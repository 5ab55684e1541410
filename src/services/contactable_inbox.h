#pragma once

#include <QJsonObject>
#include <QString>

// An inbox a contact can be written to, and the source id the server knows the contact by
// there. Each channel keeps it in its own form (WhatsApp: the phone's digits; Twilio WhatsApp:
// "whatsapp:+..."; e-mail: the address), so it is taken from the server, never made here. An
// empty one lets the server make it.
struct ContactableInbox {
    QJsonObject inbox;
    QString sourceId;
};
