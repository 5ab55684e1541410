#include "xdg_autostart.h"

#include "storage_error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// Exec quoting of the desktop entry format: the path in double quotes, with the characters
// that are special inside them escaped.
QString quotedForExec(const QString &path) {
    QString escaped;
    for (const QChar c : path) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            escaped += u'\\';
        escaped += c;
    }
    // The entry's own escape rules apply to the whole value once more.
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    return u'"' + escaped + u'"';
}

} // namespace

XdgAutostart::XdgAutostart(QString folder)
    : m_folder(folder.isEmpty()
                   ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                         QStringLiteral("/autostart")
                   : std::move(folder)) {}

QString XdgAutostart::entryPath() const {
    return QDir(m_folder).filePath(QStringLiteral("ruv-chat.desktop"));
}

bool XdgAutostart::isEnabled() const {
    return QFile::exists(entryPath());
}

void XdgAutostart::setEnabled(bool enabled) {
    if (!enabled) {
        if (QFile::exists(entryPath()) && !QFile::remove(entryPath()))
            throw StorageError(QStringLiteral("autostart entry not removed"));
        return;
    }
    if (!QDir().mkpath(m_folder))
        throw StorageError(QStringLiteral("autostart folder not made"));
    QSaveFile entry(entryPath());
    if (!entry.open(QIODevice::WriteOnly))
        throw StorageError(QStringLiteral("autostart entry not written"));
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=RUV CHAT\n"
                                        "Exec=%1\n"
                                        "Terminal=false\n"
                                        "X-GNOME-Autostart-enabled=true\n")
                             .arg(quotedForExec(QCoreApplication::applicationFilePath()));
    entry.write(text.toUtf8());
    if (!entry.commit())
        throw StorageError(QStringLiteral("autostart entry not written"));
}
