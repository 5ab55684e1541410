#pragma once

#include <QString>

// File names for what the agent downloads. A name comes from a server (the last part of an
// attachment's address), so it is made harmless before it is shown or touches the disk.
namespace DownloadName {

// The name as one plain file name on Windows and on Linux: no folders, no ".." or leading dots,
// no control or reserved characters, no invisible formatting (a right-to-left override would
// show "fatura\u202Efdp.exe" as "faturaexe.pdf"), no trailing dots or blanks, no device name
// that Windows reserves, at most 120 characters and 200 bytes of UTF-8, shortened on whole
// characters with its extension kept. "arquivo" when nothing usable is left.
QString safe(const QString &name);

// The last extension with its dot (".exe" of "boleto.pdf.exe"), as the system reads it; empty
// when the name has none. A long or blank-holding ending is not an extension.
QString extension(const QString &name);

// The name with " (n)" before its extension for n > 0: "nota.pdf", "nota (1).pdf", …
QString numbered(const QString &name, int n);

} // namespace DownloadName
