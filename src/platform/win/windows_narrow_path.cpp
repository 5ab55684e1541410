#include "platform/narrow_path.h"

#include <QDir>
#include <QFile>

#include <windows.h>

namespace NarrowPath {

QByteArray of(const QString &path) {
    const QByteArray narrow = QFile::encodeName(path);
    if (QFile::decodeName(narrow) == path)
        return narrow;
    // A name outside the code page: the short name, which the file system makes of letters
    // any code page has, where the volume keeps short names.
    const std::wstring wide = QDir::toNativeSeparators(path).toStdWString();
    const DWORD size = GetShortPathNameW(wide.c_str(), nullptr, 0);
    if (size == 0)
        return {};
    std::wstring shortened(size, L'\0');
    const DWORD written = GetShortPathNameW(wide.c_str(), shortened.data(), size);
    if (written == 0 || written >= size)
        return {};
    shortened.resize(written);
    const QString shortPath = QString::fromStdWString(shortened);
    const QByteArray shortNarrow = QFile::encodeName(shortPath);
    return QFile::decodeName(shortNarrow) == shortPath ? shortNarrow : QByteArray();
}

} // namespace NarrowPath
