#include "download_name.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

constexpr qsizetype maxNameLength = 120;
constexpr qsizetype maxExtensionLength = 16;

bool reservedOnWindows(const QString &name) {
    static const QRegularExpression device(QStringLiteral("^(con|prn|aux|nul|com[0-9]|lpt[0-9])$"),
                                           QRegularExpression::CaseInsensitiveOption);
    return device.match(name.section(u'.', 0, 0).trimmed()).hasMatch();
}

// Where the extension starts, or -1: a dot that is not the first character, followed by a
// short run without blanks.
qsizetype extensionStart(const QString &name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0 || name.size() - dot > maxExtensionLength + 1 || name.sliced(dot).contains(u' '))
        return -1;
    return dot;
}

} // namespace

namespace DownloadName {

QString safe(const QString &name) {
    // Only the last part of anything that looks like a path counts.
    QString base = name.section(QRegularExpression(QStringLiteral("[/\\\\]")), -1);
    QString clean;
    clean.reserve(base.size());
    for (const QChar c : std::as_const(base)) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
            QStringView(u"<>:\"|?*").contains(c))
            clean.append(u'_');
        else
            clean.append(c);
    }
    // Leading dots hide a file or climb folders; trailing dots and blanks vanish on Windows.
    while (!clean.isEmpty() && (clean.front() == u'.' || clean.front().isSpace()))
        clean.remove(0, 1);
    while (!clean.isEmpty() && (clean.back() == u'.' || clean.back().isSpace()))
        clean.chop(1);
    if (clean.isEmpty())
        return QStringLiteral("arquivo");
    if (reservedOnWindows(clean))
        clean.prepend(u'_');
    if (clean.size() > maxNameLength) {
        const qsizetype dot = extensionStart(clean);
        const QString extension = dot < 0 ? QString() : clean.sliced(dot);
        clean = clean.left(maxNameLength - extension.size()).trimmed() + extension;
    }
    return clean;
}

QString numbered(const QString &name, int n) {
    if (n <= 0)
        return name;
    const qsizetype dot = extensionStart(name);
    const QString suffix = QStringLiteral(" (%1)").arg(n);
    return dot < 0 ? name + suffix : name.left(dot) + suffix + name.sliced(dot);
}

} // namespace DownloadName
