/*
 * Switches start at sign-in by writing or removing one registry value, and keeps no copy of the
 * state in memory.
 */
#include "run_key_autostart.h"

#include "platform/storage_error.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

namespace {

const QString runKey =
    QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");

} // namespace

RunKeyAutostart::RunKeyAutostart(QString valueName)
    : m_valueName(std::move(valueName)) {}

bool RunKeyAutostart::isEnabled() const {
    const QSettings key(runKey, QSettings::NativeFormat);
    // Presence alone counts: a value that holds another program's path still reads as enabled.
    return key.contains(m_valueName);
}

void RunKeyAutostart::setEnabled(bool enabled) {
    QSettings key(runKey, QSettings::NativeFormat);
    if (enabled)
        key.setValue(m_valueName,
                     u'"' + QDir::toNativeSeparators(QCoreApplication::applicationFilePath()) +
                         u'"');
    else
        key.remove(m_valueName);
    // setValue() and remove() return no error, so the change is written out here for status() to
    // show a failure.
    key.sync();
    if (key.status() != QSettings::NoError)
        throw StorageError(QStringLiteral("Run key not written"));
}
