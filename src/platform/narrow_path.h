#pragma once

#include <QByteArray>
#include <QString>

// A file's path as the C and C++ libraries' open functions take it (fopen, std::ifstream), for
// libraries that open files themselves. Windows reads such a path in the system's 8-bit code
// page, which cannot spell every name: there the folder's short (8.3) name stands in when it
// has one. Empty when the path cannot be given at all.
namespace NarrowPath {

QByteArray of(const QString &path);

} // namespace NarrowPath
