#pragma once

#include <QString>

// File names for what the agent downloads. A name comes from a server (the last part of an
// attachment's address), so it is made harmless before it touches the disk.
namespace DownloadName {

// The name as one plain file name on Windows and on Linux: no folders, no ".." or leading dots,
// no control or reserved characters, no trailing dots or blanks, no reserved device name, at
// most 120 characters with its extension kept. "arquivo" when nothing usable is left.
QString safe(const QString &name);

// The name with " (n)" before its extension for n > 0: "nota.pdf", "nota (1).pdf", …
QString numbered(const QString &name, int n);

} // namespace DownloadName
