/*
 * Builds the texts of a contact row from the server's JSON in one static call that keeps no state.
 */
#include "contact_row.h"

#include "models/json_values.h"
#include "ui/avatar.h"
#include "ui/phone_format.h"

#include <QCoreApplication>

ContactRow ContactRow::of(const QJsonObject &contact) {
    ContactRow row;
    row.name = JsonValues::textOr(contact.value(QLatin1String("name")),
                                  QCoreApplication::translate("ContactRow", "Sem nome"));
    const QString phone = JsonValues::text(contact.value(QLatin1String("phone_number")));
    row.subtitle = phone.isEmpty() ? QCoreApplication::translate("ContactRow", "sem telefone")
                                   : PhoneFormat::display(phone);
    row.thumbnail = JsonValues::text(contact.value(QLatin1String("thumbnail")));
    // Taken from row.name after its fallback, so a contact without a name gets the letter of "Sem
    // nome".
    row.letter = Avatar::letterFor(row.name);
    return row;
}
