#include "download_name.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTextBoundaryFinder>

namespace {

constexpr qsizetype maxNameLength = 120;
// Linux file systems take 255 bytes; room is left for a " (n)".
constexpr qsizetype maxNameBytes = 200;
constexpr qsizetype maxExtensionLength = 16;

// Windows refuses these as the name before the first dot, in any case, blanks and dots after
// them ignored: "con", "nul .txt", "COM¹.pdf", "conout$.log".
bool reservedOnWindows(const QString &name) {
    static const QRegularExpression device(
        QStringLiteral("^(con|prn|aux|nul|com[0-9\u00B9\u00B2\u00B3]|lpt[0-9\u00B9\u00B2\u00B3]|"
                       "conin\\$|conout\\$)[ .]*$"),
        QRegularExpression::CaseInsensitiveOption);
    return device.match(name.section(u'.', 0, 0)).hasMatch();
}

// Where the extension starts, or -1: a dot that is not the first character, followed by a
// short run without blanks.
qsizetype extensionStart(const QString &name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0 || name.size() - dot > maxExtensionLength + 1 || name.sliced(dot).contains(u' '))
        return -1;
    return dot;
}

// Invisible characters that change how the rest reads. The zero-width joiner stays: emoji
// such as families and flags of professions are built with it, and it cannot reorder text.
bool invisibleFormat(QChar c) {
    return c.category() == QChar::Other_Format && c != QChar(0x200D);
}

// The longest start of `text` within the limits that ends between two whole characters: an
// emoji or an accented letter is never cut in two.
QString startWithin(const QString &text, qsizetype length, qsizetype bytes) {
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (qsizetype next = graphemes.toNextBoundary(); next > 0 && next <= length;
         next = graphemes.toNextBoundary()) {
        // Qt 6.4 finds boundaries inside surrogate pairs after some Myanmar letters ("a\u100D"
        // and emoji); half an emoji would name another file on disk.
        if (next < text.size() && text.at(next).isLowSurrogate())
            continue;
        if (text.first(next).toUtf8().size() > bytes)
            break;
        end = next;
    }
    return text.first(end);
}

// Leading dots hide a file or climb folders; trailing dots and blanks vanish on Windows.
QString withoutEdges(QString name) {
    while (!name.isEmpty() && (name.front() == u'.' || name.front().isSpace()))
        name.remove(0, 1);
    while (!name.isEmpty() && (name.back() == u'.' || name.back().isSpace()))
        name.chop(1);
    return name;
}

// The name within the limits, its extension kept; empty when no whole character of the rest
// fits.
QString shortened(const QString &name) {
    if (name.size() <= maxNameLength && name.toUtf8().size() <= maxNameBytes)
        return name;
    const qsizetype dot = extensionStart(name);
    const QString ending = dot < 0 ? QString() : name.sliced(dot);
    const QString start = withoutEdges(startWithin(name.first(dot < 0 ? name.size() : dot),
                                                   maxNameLength - ending.size(),
                                                   maxNameBytes - ending.toUtf8().size()));
    return start.isEmpty() ? QString() : start + ending;
}

} // namespace

namespace DownloadName {

QString safe(const QString &name) {
    // Only the last part of anything that looks like a path counts.
    const QString base = name.section(QRegularExpression(QStringLiteral("[/\\\\]")), -1);
    QString clean;
    clean.reserve(base.size());
    for (const QChar c : base) {
        if (invisibleFormat(c))
            continue;
        if (c.category() == QChar::Other_Control || QStringView(u"<>:\"|?*").contains(c))
            clean.append(u'_');
        else
            clean.append(c);
    }
    clean = shortened(withoutEdges(clean));
    if (clean.isEmpty())
        return QStringLiteral("arquivo");
    // Shortening may leave a device name ("CON" of "CON      x.pdf"); the mark may need room.
    if (reservedOnWindows(clean))
        clean = shortened(u'_' + clean);
    return clean;
}

QString extension(const QString &name) {
    const qsizetype dot = extensionStart(name);
    return dot < 0 ? QString() : name.sliced(dot);
}

QString numbered(const QString &name, int n) {
    if (n <= 0)
        return name;
    const qsizetype dot = extensionStart(name);
    const QString suffix = QStringLiteral(" (%1)").arg(n);
    return dot < 0 ? name + suffix : name.left(dot) + suffix + name.sliced(dot);
}

} // namespace DownloadName
