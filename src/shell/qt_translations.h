#pragma once

#include <QString>
#include <QStringList>

// Qt's own texts (the text fields' context menu, the file and message dialogs, the shortcut
// names) in Brazilian Portuguese, as the rest of the program is. Qt's catalogue is looked for
// in the "translations" folder beside the program first (where the Windows installers put it),
// then where this Qt keeps its own.
namespace QtTranslations {

// The folders looked in, in order.
QStringList folders();
// Installs the catalogue in the application; whether one was found.
bool install();

} // namespace QtTranslations
