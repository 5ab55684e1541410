#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// How the server knows a contact in each kind of inbox: the source id of the contact's link to
// the inbox. Channels that deliver to a phone or an address keep it in a form of their own.
namespace StandinSourceIds {

// The source id the server makes for a contact in an inbox when a request gives none; nullopt
// when the contact cannot be reached there (a WhatsApp inbox and no phone, an e-mail inbox and
// no address, a web widget the contact never wrote from).
std::optional<QString> made(const QJsonObject &inbox, const QJsonObject &contact);

// The model's complaint about a source id in this inbox ("invalid source id for whatsapp
// inbox..."); empty when the inbox takes it.
QString problem(const QJsonObject &inbox, const QString &sourceId);

} // namespace StandinSourceIds
