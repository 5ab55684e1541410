#pragma once

#include <QString>

// Phone numbers as the agent reads and types them.
namespace PhoneFormat {

// A Brazilian number in the international form grouped as Brazilians write it: "+55 15
// 98767-8959" for a mobile, "+55 11 3232-1234" for a landline. Any other text is shown as given.
QString display(const QString &phone);
// What the server keeps: a number written with "+" loses its spaces, dashes, dots and
// parentheses ("+55 (15) 98767-8959" becomes "+5515987678959"); any other text stays as typed.
QString plain(const QString &typed);

} // namespace PhoneFormat
