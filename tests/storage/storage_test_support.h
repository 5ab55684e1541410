#pragma once

#include <QString>

// Text of at least `bytes` UTF-8 bytes made of 2-, 3- and 4-byte characters after one ASCII
// one, so that fixed-size cuts land inside characters at varying offsets.
inline QString multiByteText(qsizetype bytes) {
    const QString group = QStringLiteral("ç€😀"); // 9 bytes
    return QStringLiteral("x") + group.repeated((bytes - 1 + 8) / 9);
}
