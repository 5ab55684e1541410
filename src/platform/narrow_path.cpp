#include "narrow_path.h"

#include <QFile>

namespace NarrowPath {

// Elsewhere than on Windows, the 8-bit encoding of file names is UTF-8 and spells every name.
QByteArray of(const QString &path) {
    return QFile::encodeName(path);
}

} // namespace NarrowPath
